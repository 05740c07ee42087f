// The bar over placed items; each item is redrawn in the item or the bar attribute.
#include "platform/textui/item_menu.h"

#include <cctype>
#include <cstdlib>

#include "platform/bios/bios_keys.h"
#include "platform/bios/keyboard.h"
#include "platform/textui/text_keys.h"
#include "platform/textui/text_mouse.h"
#include "platform/textui/windows.h"

namespace platform::textui {

namespace {

// Moves a bar over items placed freely in the active window and returns the id of the one chosen.
// run_item_menu redraws the items on each pass, then handles either mouse releases or one key,
// with waiting keys taking precedence. Arrow keys go through nearest and clicks through item_at,
// which turns window positions into screen cells. The caller's window must stay active throughout,
// since drawing and hit testing both depend on it.
void draw(const PlacedItem& item, uint8_t attribute) {
    for (size_t i = 0; i < item.text.size(); ++i)
        window_put(item.row, item.column + static_cast<int>(i), static_cast<uint8_t>(item.text[i]),
                   attribute);
}

// The nearest item from `from` whose position passes the test, by rows first, then columns.
template <typename Test>
size_t nearest(const std::vector<PlacedItem>& items, size_t from, Test passes) {
    // When no item passes the test the starting index comes back, so the bar stays where it is.
    size_t best = from;
    long best_distance = -1;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i == from || !passes(items[i])) continue;
        // A row weighs more than the full width of the screen. From row 2, column 10, an item at
        // row 3, column 70 scores 1060 and one at row 4, column 10 scores 2000, so the nearer row
        // wins. On a tie the earlier item is kept.
        long distance = std::labs(items[i].row - items[from].row) * 1000 +
                        std::labs(items[i].column - items[from].column);
        if (best_distance < 0 || distance < best_distance) {
            best = i;
            best_distance = distance;
        }
    }
    return best;
}

// The item under a cell of the screen, or -1.
int item_at(const std::vector<PlacedItem>& items, int row, int column) {
    WindowFrame f = window_frame();
    // Item positions count from inside the border, so a bordered window shifts them by one cell
    // both ways.
    int inset = f.border == Border::None ? 0 : 1;
    for (size_t i = 0; i < items.size(); ++i) {
        int r = f.top + inset + items[i].row, c = f.left + inset + items[i].column;
        if (row == r && column >= c && column < c + static_cast<int>(items[i].text.size()))
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace

int run_item_menu(const std::vector<PlacedItem>& items, size_t initial, ItemMenuColours colours) {
    if (items.empty()) return -1;
    size_t current = initial < items.size() ? initial : 0;
    bool pointer = mouse_support() != MouseSupport::None;
    // Releases counted before the menu came up must not choose an item in it.
    if (pointer) clear_text_mouse_counters();
    for (;;) {
        for (size_t i = 0; i < items.size(); ++i)
            draw(items[i], i == current ? colours.bar : colours.item);
        if (pointer && !text_key_waiting()) {
            if (text_mouse_releases(1) > 0) return -1;
            if (text_mouse_releases(0) > 0) {
                TextMouseState s = text_mouse_state();
                int hit = item_at(items, s.row, s.column);
                if (hit >= 0 && items[static_cast<size_t>(hit)].choosable)
                    return items[static_cast<size_t>(hit)].id;
                // A click beside the items, or on one that is not choosable, leaves the bar where
                // it was.
                continue;
            }
            if (bios::input_ended()) return -1;
            bios::wait_for_input();
            continue;
        }
        uint16_t key = read_text_key();
        // Zero means that a hot key was served, not that input is over, so the end of input is
        // asked for separately; without that test the loop would spin.
        if (key == 0) {
            if (bios::input_ended()) return -1;
            continue;
        }
        // This stays bound to the item the bar is leaving while nearest compares the others with
        // it.
        const PlacedItem& at = items[current];
        switch (key) {
        case bios::kEsc:
            return -1;
        case bios::kEnter:
            if (at.choosable) return at.id;
            break;
        case bios::kUp:
            current = nearest(items, current, [&](const PlacedItem& p) { return p.row < at.row; });
            break;
        case bios::kDown:
            current = nearest(items, current, [&](const PlacedItem& p) { return p.row > at.row; });
            break;
        case bios::kLeft:
            current = nearest(items, current, [&](const PlacedItem& p) {
                return p.row == at.row && p.column < at.column;
            });
            break;
        case bios::kRight:
            current = nearest(items, current, [&](const PlacedItem& p) {
                return p.row == at.row && p.column > at.column;
            });
            break;
        case bios::kHome:
            current = 0;
            break;
        case bios::kEnd:
            current = items.size() - 1;
            break;
        default: {
            int letter = std::toupper(key & 0xFF);
            if (letter == 0) break;
            // Letters only move the bar: the next item after this one, wrapping round.
            for (size_t step = 1; step <= items.size(); ++step) {
                // The current item is tried last: with three items and the bar on 2, the order is
                // 0, 1, 2.
                size_t i = (current + step) % items.size();
                if (!items[i].text.empty() &&
                    std::toupper(static_cast<unsigned char>(items[i].text[0])) == letter) {
                    current = i;
                    break;
                }
            }
            break;
        }
        }
    }
}

} // namespace platform::textui
