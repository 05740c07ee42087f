// The pick list: layout in rows of columns, paging, first-letter search, mouse arrows.
#include "designer/widgets/pick_list.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "designer/settings_record.h"
#include "platform/bios/bios_keys.h"
#include "platform/bios/keyboard.h"
#include "platform/bios/ticks.h"
#include "platform/textui/text_keys.h"
#include "platform/textui/text_kit.h"
#include "platform/textui/text_mouse.h"
#include "platform/textui/windows.h"

namespace designer {

namespace {

namespace ui = platform::textui;
namespace bios = platform::bios;

// Shows items in a framed window, in rows of columns, and turns keys and mouse actions into one
// chosen index or -1. The public functions all go through run_pick_list, which checks the width,
// opens the window, and calls lay_out before run. A mouse choice or a right-button release comes
// back from wait_for_input as Enter or Esc, so run ends the same way for both devices. The current
// item and the first and last shown are the shared state: moving, paging and searching change
// them, while drawing and hit testing read them.
constexpr uint8_t kVertical = 0xB3;
constexpr uint8_t kHorizontal = 0xC4;
constexpr uint8_t kUpArrow = 24;
constexpr uint8_t kDownArrow = 25;
// About a second of the clock: letters typed closer together spell one name.
constexpr uint32_t kTypingTicks = 18;

enum class Hit { Nothing, Item, UpArrow, DownArrow, PageUp, PageDown };

// Items are numbered along each row and then down, so with 3 columns items 0, 1 and 2 form the top
// row. m_first stays a multiple of m_columns; the drawing code relies on that when it takes an
// item's row from i - m_first and its column from i % m_columns.
class PickList {
  public:
    PickList(int top, int left, int bottom, int right, uint8_t border, uint8_t normal, uint8_t bar,
             const PickItems& items)
        : m_top(top), m_left(left), m_bottom(bottom), m_right(right), m_border(border),
          m_normal(normal), m_items(items), m_count(std::max(0, items.count)),
          m_column_width(items.width) {
        m_last = m_count - 1;
        // The frame's own cells are left out: left 14 and right 66 give 51 usable columns.
        m_inner_width = right - left - 1;
        m_rows = bottom - top - 1;
        // A monochrome display shows the bar as the normal colour turned around.
        m_bar = ui::monochrome() ? static_cast<uint8_t>((normal & 0x88) | (normal & 0x07) << 4 |
                                                        (normal & 0x70) >> 4)
                                 : bar;
    }

    bool fits() const { return m_column_width <= m_inner_width; }

    // Fits as many columns as leave two blanks for each, then spreads what is left over as equal
    // gaps. With an inner width of 51 and items of 12: 49 / 14 gives 3 columns, 15 cells are
    // spare, each gap is 15 / 4 = 3 and the margin is 3 / 2 = 1, so the columns start at 4, 19 and
    // 34. An item as wide as the window still gets one column. Must run before any drawing or
    // moving.
    void lay_out() {
        m_columns = std::max(1, (m_inner_width - 2) / (m_column_width + 2));
        m_spare = m_inner_width - m_columns * m_column_width;
        m_gap = m_spare / (m_columns + 1);
        m_margin = (m_spare % (m_columns + 1)) / 2;
        m_page = m_columns * m_rows;
        m_current = 0;
        m_first = 0;
        m_last_shown = m_count < m_page ? m_count - 1 : m_page - 1;
    }

    // The initial item is placed first and the whole page drawn after it, since select may have
    // moved only the bar over rows that are not on the screen yet.
    int16_t run(int16_t initial) {
        select(initial);
        draw_page();
        for (;;) {
            uint16_t key = wait_for_input();
            // 0 from the wait means that the key is still with the kit and has to be read here; a
            // mouse action arrives as a ready key.
            if (key == 0) key = ui::read_text_key();
            if (key == 0) {
                if (platform::bios::input_ended()) return cancel();
                continue;
            }
            if (key == bios::kEsc) return cancel();
            // Enter on an empty list also returns -1, but with no error code, which tells it apart
            // from a cancel.
            if (key == bios::kEnter) {
                ui::set_error_code(ui::kErrorNone);
                return static_cast<int16_t>(m_count > 0 ? m_current : -1);
            }
            // This comes before act, so a matching initial chooses at once instead of starting a
            // typed search; a key that matches nothing still goes on to act.
            if (m_letter_chooses) {
                int chosen = item_by_initial(key);
                if (chosen >= 0) {
                    select(chosen);
                    ui::set_error_code(ui::kErrorNone);
                    return static_cast<int16_t>(chosen);
                }
            }
            act(key);
        }
    }

  private:
    // The first item whose text begins with the key's letter, in either case; -1 for none.
    int item_by_initial(uint16_t key) const {
        const int c = std::toupper(key & 0xFF);
        if ((key & 0xFF) == 0 || !std::isalnum(c)) return -1;
        for (int i = 0; i < m_count; ++i)
            if (std::toupper(static_cast<unsigned char>(item(i)[0])) == c) return i;
        return -1;
    }

    int16_t cancel() {
        ui::set_error_code(ui::kErrorEscape);
        return -1;
    }

    bool pointer() const { return ui::mouse_support() != ui::MouseSupport::None; }

    // A missing line counts as an empty text, so callers can read its first character without a
    // null check. The text may last only until the next line is asked for, so it is used up before
    // another item is fetched.
    const char* item(int i) const {
        const char* text = m_items.line(i);
        return text ? text : "";
    }

    int row_start(int i) const { return i / m_columns * m_columns; }
    // The last row may be short: with 3 columns and m_last 19, item 18 has its row end at 19, not
    // 20.
    int row_end(int i) const { return std::min((i / m_columns + 1) * m_columns - 1, m_last); }
    int last_for_first(int f) const { return std::min(m_last, f + m_page - 1); }
    // Gives the first item of a page whose bottom row holds item l. With 3 columns and a page of
    // 12, item 19 lies in the row from 18, so the page starts at 18 + 3 - 12 = 9. Near the top of
    // the list the result is held at 0.
    int first_for_last(int l) const { return std::max(0, row_start(l) + m_columns - m_page); }
    int item_column(int i) const {
        return m_margin + m_gap + (i % m_columns) * (m_column_width + m_gap);
    }

    // Item cells are written between hide and show, so that the pointer is not on the screen while
    // the cells under it change. Without a mouse both do nothing.
    void hide() {
        if (pointer()) ui::text_pointer_hide();
    }
    void show() {
        if (pointer()) {
            ui::set_text_cursor_masks(0xFFFF, 0x7700);
            ui::text_pointer_show();
        }
    }

    // Fills the full column width, with blanks after a short or null text, so that nothing of the
    // item drawn there before remains; a longer text is cut.
    void cells(int row, int column, const char* text, uint8_t attribute) {
        size_t length = text ? std::strlen(text) : 0;
        for (int k = 0; k < m_column_width; ++k)
            ui::window_put(row, column + k,
                           k < static_cast<int>(length) ? static_cast<uint8_t>(text[k]) : ' ',
                           attribute);
    }

    void draw_item(int i, bool bar) {
        hide();
        cells((i - m_first) / m_columns, item_column(i), item(i), bar ? m_bar : m_normal);
        show();
    }

    void draw_row(int r, bool bar) {
        hide();
        for (int k = 0; k < m_columns; ++k) {
            int i = m_first + r * m_columns + k;
            // Places past the last item are drawn blank without asking for a line, which clears
            // the rest of a short last row.
            cells(r, item_column(i), i < m_count ? item(i) : nullptr,
                  bar && i == m_current ? m_bar : m_normal);
        }
        show();
    }

    void draw_page() {
        for (int r = 0; r < m_rows; ++r)
            draw_row(r, true);
    }

    // Both the old and the new item must be on the page, because draw_item works out the row from
    // m_first and does not check it.
    void move_bar(int to) {
        draw_item(m_current, false);
        m_current = to;
        draw_item(m_current, true);
    }

    // An index out of range falls back to 0. An item already on the page only moves the bar;
    // otherwise its row is put at the top and the page is then pulled back to stay full at the
    // list's end. With 3 columns, a page of 12 and 20 items, selecting 16 first gives a last shown
    // of 19, then a first shown of 9.
    void select(int index) {
        if (index < 0 || index > m_last) index = 0;
        if (index >= m_first && index <= m_last_shown) {
            move_bar(index);
            return;
        }
        m_current = index;
        m_last_shown = last_for_first(row_start(index));
        m_first = first_for_last(m_last_shown);
        draw_page();
    }

    // Moves the page up one row and redraws only the row that comes in. Mode 0 leaves the bar to
    // the caller, as the Left key needs; mode 2 takes the bar one row up with the page, as the Up
    // key needs.
    void scroll_up(int mode) {
        if (m_first == 0) return;
        if (mode != 0) draw_item(m_current, false);
        m_first -= m_columns;
        m_last_shown = row_end(m_last_shown - m_columns);
        if (mode > 1) m_current -= m_columns;
        // A page of a single row has nothing to shift, since the row drawn next replaces it whole.
        if (row_start(m_last_shown) != m_first) ui::window_scroll(false);
        draw_row(0, mode >= 1 && mode <= 2);
    }

    // The counterpart of scroll_up. While more items follow, the last one shown ends a full row,
    // so the item after it starts the row that comes in, and row_end allows for that row being
    // short.
    void scroll_down(int mode) {
        if (m_last_shown == m_last) return;
        if (mode != 0) draw_item(m_current, false);
        m_first += m_columns;
        m_last_shown = row_end(m_last_shown + 1);
        if (mode > 1 && m_current + m_columns <= m_last_shown) m_current += m_columns;
        if (row_start(m_last_shown) != m_first) ui::window_scroll(true);
        draw_row(m_rows - 1, mode >= 1 && mode <= 2);
    }

    void page_up() {
        if (m_first == 0) return;
        int offset = m_current - m_first;
        // The new page ends just before the old one began, or starts at 0 when less than a page is
        // left above. The bar keeps its place within the page.
        m_first = first_for_last(m_first - 1);
        m_last_shown = last_for_first(m_first);
        m_current = m_first + offset;
        draw_page();
    }

    void page_down() {
        if (m_last_shown == m_last) return;
        int offset = m_current - m_first;
        m_last_shown = last_for_first(m_last_shown + 1);
        m_first = first_for_last(m_last_shown);
        m_current = m_first + offset;
        // The bar's old place may fall past the end of a short last row, and one row up is then a
        // real item. With 3 columns, a page of 12 and 20 items, paging down from item 11 makes the
        // first shown 9 and the bar 20, which becomes 17.
        if (m_current > m_last) m_current -= m_columns;
        draw_page();
    }

    void act(uint16_t key) {
        // The moves below, and the remainders by m_count in first_letter, need at least one item.
        if (m_count == 0) return;
        switch (key) {
        case bios::kHome:
            if (m_current == 0) return;
            if (m_first == 0) return move_bar(0);
            m_current = 0;
            m_first = 0;
            m_last_shown = last_for_first(0);
            return draw_page();
        case bios::kEnd:
            if (m_current == m_last) return;
            if (m_last_shown == m_last) return move_bar(m_last);
            m_current = m_last_shown = m_last;
            m_first = first_for_last(m_last);
            return draw_page();
        case bios::kUp:
            if (m_current - m_columns < m_first) return scroll_up(2);
            return move_bar(m_current - m_columns);
        case bios::kDown:
            if (m_current + m_columns > m_last_shown)
                return scroll_down(m_current + m_columns <= m_last ? 2 : 0);
            return move_bar(m_current + m_columns);
        case bios::kLeft:
            if (m_current == 0) return;
            draw_item(m_current, false);
            // The scroll comes before the index changes, so that the item to the left is on the
            // page when the bar is drawn there.
            if (m_current == m_first) scroll_up(0);
            --m_current;
            return draw_item(m_current, true);
        case bios::kRight:
            if (m_current == m_last) return;
            draw_item(m_current, false);
            if (m_current == m_last_shown) scroll_down(0);
            ++m_current;
            return draw_item(m_current, true);
        case bios::kPgUp:
            return page_up();
        case bios::kPgDn:
            return page_down();
        default:
            return first_letter(key);
        }
    }

    // A letter typed within a second of the one before it lengthens the name typed so far, and
    // the bar goes to the first item from its own on that begins so; a letter on its own (or
    // one that no item continues with) moves to the next item with that initial.
    void first_letter(uint16_t key) {
        const char letter = static_cast<char>(key & 0xFF);
        if (letter == 0) return;
        const uint32_t now = bios::ticks_now();
        // A clock reading lower than the last one starts a new name; without that test the
        // unsigned difference would wrap around.
        const bool continued =
            !m_typed.empty() && now >= m_typed_at && now - m_typed_at < kTypingTicks;
        m_typed_at = now;
        if (continued) {
            std::string longer = m_typed + letter;
            for (int k = 0; k < m_count; ++k) {
                // The search begins at the current item itself, so a bar that already fits the
                // longer name stays. With Save, Send and Set and the bar on Save, S goes to Send,
                // E stays there and T goes on to Set.
                int i = (m_current + k) % m_count;
                if (begins_with(item(i), longer)) {
                    m_typed = longer;
                    return select(i);
                }
            }
        }
        m_typed.assign(1, letter);
        const int c = std::toupper(static_cast<unsigned char>(letter));
        // Starts one past the current item and wraps around, so repeating a letter slowly steps
        // through the items with that initial.
        for (int k = 1; k < m_count; ++k) {
            int i = (m_current + k) % m_count;
            if (std::toupper(static_cast<unsigned char>(item(i)[0])) == c) return select(i);
        }
    }

    static bool begins_with(const char* item, const std::string& typed) {
        for (size_t k = 0; k < typed.size(); ++k) {
            // The end of the item is tested first, so a name longer than the item never reads past
            // its text.
            if (item[k] == '\0') return false;
            if (std::toupper(static_cast<unsigned char>(item[k])) !=
                std::toupper(static_cast<unsigned char>(typed[k])))
                return false;
        }
        return true;
    }

    // Puts the arrows on the right side of the frame, or the plain border where there is nothing
    // more that way. With fewer than two rows both would need the same cell, so none is drawn and
    // m_arrows keeps hit_test from finding one.
    void draw_arrows() {
        m_arrows = false;
        if (m_rows < 2) return;
        uint8_t bold = attribute(colour_settings().bold_text);
        bool up = m_first > 0, down = m_last_shown < m_last;
        ui::screen_put(m_top + 1, m_right, up ? kUpArrow : kVertical, up ? bold : m_border);
        ui::screen_put(m_bottom - 1, m_right, down ? kDownArrow : kVertical,
                       down ? bold : m_border);
        m_arrows = up || down;
    }

    void draw_indicator() {
        m_indicator = false;
        // The longest text, nine characters, starts at m_right - 10, which has to lie to the right
        // of the frame's left corner.
        if (m_right - m_left <= 10) return;
        uint8_t bold = attribute(colour_settings().bold_text);
        bool above = m_first > 0, below = m_last_shown < m_last;
        auto text = [&](int column, const char* s) {
            for (int k = 0; s[k]; ++k)
                ui::screen_put(m_bottom, column + k, static_cast<uint8_t>(s[k]), bold);
        };
        auto frame = [&](int from, int to) {
            for (int c = from; c <= to; ++c)
                ui::screen_put(m_bottom, c, kHorizontal, m_border);
        };
        if (above && below) {
            text(m_right - 10, "PgUp/PgDn");
        } else if (above) {
            text(m_right - 10, "PgUp");
            frame(m_right - 6, m_right - 2);
        } else if (below) {
            frame(m_right - 10, m_right - 6);
            text(m_right - 5, "PgDn");
        } else {
            frame(m_right - 10, m_right - 2);
            return;
        }
        m_indicator = true;
    }

    // The pointer's place is in screen coordinates, so the frame's corner plus one is added to the
    // window's rows and columns. The ranges on the bottom line must match where draw_indicator
    // writes PgUp and PgDn; the slash between them belongs to neither.
    Hit hit_test(int row, int column, int& item) const {
        for (int i = m_first; i <= m_last_shown; ++i) {
            int r = m_top + 1 + (i - m_first) / m_columns;
            int c = m_left + 1 + item_column(i);
            if (row == r && column >= c && column < c + m_column_width) {
                item = i;
                return Hit::Item;
            }
        }
        if (m_arrows && column == m_right) {
            if (row == m_top + 1) return Hit::UpArrow;
            if (row == m_bottom - 1) return Hit::DownArrow;
        }
        if (m_indicator && row == m_bottom) {
            if (column >= m_right - 10 && column <= m_right - 7) return Hit::PageUp;
            if (column >= m_right - 5 && column <= m_right - 2) return Hit::PageDown;
        }
        return Hit::Nothing;
    }

    // Waits for a key or a mouse action; the result is a key to act on, or 0 when a key is
    // waiting to be read through the kit.
    uint16_t wait_for_input() {
        if (!pointer()) {
            draw_indicator();
            return 0;
        }
        bool redraw = true;
        // Releases counted before the list began waiting must not choose an item or cancel.
        ui::clear_text_mouse_counters();
        while (!ui::text_key_waiting()) {
            if (platform::bios::input_ended()) return bios::kEsc;
            if (redraw) {
                draw_arrows();
                draw_indicator();
                redraw = false;
            }
            if (ui::text_mouse_releases(1) > 0) return bios::kEsc;
            ui::TextMouseState state = ui::text_mouse_state();
            int item = -1;
            Hit hit = hit_test(state.row, state.column, item);
            if (hit == Hit::Item) {
                // The choice is made when the left button is let go over an item, and the bar is
                // moved there first because run returns m_current for Enter.
                if (ui::text_mouse_releases(0) > 0) {
                    if (item != m_current) move_bar(item);
                    return bios::kEnter;
                }
                platform::bios::wait_for_input();
                continue;
            }
            if (hit == Hit::Nothing) {
                // A release away from the items is dropped here, or it would choose the next item
                // the pointer came to.
                ui::clear_text_mouse_counters();
                platform::bios::wait_for_input();
                continue;
            }
            if (state.buttons == 1) {
                if (hit == Hit::UpArrow) scroll_up(3);
                if (hit == Hit::DownArrow) scroll_down(3);
                if (hit == Hit::PageUp) page_up();
                if (hit == Hit::PageDown) page_down();
                platform::bios::wait_ticks(1);
                ui::clear_text_mouse_counters();
                // A held button repeats at the tick: no input comes while it is held still.
                platform::bios::wait_for_input_or_tick();
                redraw = true;
                continue;
            }
            platform::bios::wait_for_input();
            redraw = true;
        }
        return 0;
    }

    int m_top, m_left, m_bottom, m_right;
    uint8_t m_border, m_normal, m_bar = 0;
    // Only a reference is held, so the items must outlive the list object.
    const PickItems& m_items;
    int m_count = 0;
    int m_column_width = 0;
    int m_last = -1, m_current = 0, m_first = 0, m_last_shown = 0;
    int m_columns = 1, m_page = 1, m_inner_width = 0, m_rows = 0;
    int m_spare = 0, m_gap = 0, m_margin = 0;
    bool m_arrows = false, m_indicator = false;
    std::string m_typed;
    uint32_t m_typed_at = 0;
    bool m_letter_chooses = false;

  public:
    void letter_chooses() { m_letter_chooses = true; }
};

} // namespace

namespace {

// The width is checked before anything is drawn, and lay_out has to come before run, which uses
// the columns and page it sets.
int16_t run_pick_list(int top, int left, int bottom, int right, int box_type, uint8_t border_colour,
                      uint8_t normal_colour, uint8_t bar_colour, const PickItems& items,
                      int16_t initial, void (*on_open)(), bool by_letter) {
    PickList list(top, left, bottom, right, border_colour, normal_colour, bar_colour, items);
    if (by_letter) list.letter_chooses();
    if (!list.fits()) {
        ui::set_error_code(ui::kErrorTooWide);
        return -1;
    }
    bool pointer = ui::mouse_support() != ui::MouseSupport::None;
    if (pointer) ui::text_pointer_hide();
    auto border = box_type == 0   ? ui::Border::Single
                  : box_type == 1 ? ui::Border::Double
                                  : static_cast<ui::Border>(box_type);
    if (ui::open_window(top, left, bottom, right, border, border_colour, normal_colour) < 0)
        return -1;
    if (on_open) on_open();
    list.lay_out();
    int16_t result = list.run(initial);
    // The code set by run is kept across the closing of the window and put back, so that the
    // caller reads the reason for this result.
    int code = ui::error_code();
    if (pointer) ui::text_pointer_hide();
    ui::close_window();
    ui::set_error_code(code);
    return result;
}

// A list of texts ending in a null pointer, as items asked for by index.
PickItems listed_items(const char* const* items) {
    PickItems listed;
    while (items[listed.count]) {
        listed.width = std::max(listed.width, static_cast<int>(std::strlen(items[listed.count])));
        ++listed.count;
    }
    // Only the array's pointer is captured, so the array and its texts must stay in place while
    // the list is open.
    listed.line = [items](int index) { return items[index]; };
    return listed;
}

} // namespace

int16_t pick_list(int top, int left, int bottom, int right, int box_type, uint8_t border_colour,
                  uint8_t normal_colour, uint8_t bar_colour, const char* const* items,
                  int16_t initial, void (*on_open)()) {
    // The items built here last until the call returns, which covers the whole time the list
    // refers to them.
    return run_pick_list(top, left, bottom, right, box_type, border_colour, normal_colour,
                         bar_colour, listed_items(items), initial, on_open, false);
}

int16_t pick_list(int top, int left, int bottom, int right, int box_type, uint8_t border_colour,
                  uint8_t normal_colour, uint8_t bar_colour, const PickItems& items,
                  int16_t initial, void (*on_open)()) {
    return run_pick_list(top, left, bottom, right, box_type, border_colour, normal_colour,
                         bar_colour, items, initial, on_open, false);
}

int16_t pick_answer(int top, int left, int bottom, int right, uint8_t border_colour,
                    uint8_t normal_colour, uint8_t bar_colour, const char* const* items) {
    // When two answers share an initial, the letter takes the earlier one; the other can still be
    // reached with the bar.
    return run_pick_list(top, left, bottom, right, 0, border_colour, normal_colour, bar_colour,
                         listed_items(items), 0, nullptr, true);
}

} // namespace designer
