// The menu engine: bar and pull-downs, keys, quick-select letters, the mouse and availability.
#include "platform/textui/menu.h"

#include <cctype>

#include "platform/bios/bios_keys.h"
#include "platform/bios/keyboard.h"
#include "platform/textui/cell_screen.h"
#include "platform/textui/text_keys.h"
#include "platform/textui/text_mouse.h"

namespace platform::textui {

namespace {

using bios::kDown;
using bios::kEnd;
using bios::kEnter;
using bios::kEsc;
using bios::kHome;
using bios::kLeft;
using bios::kRight;
using bios::kUp;

// Not a key: what the wait gives when a click elsewhere makes the menu return.
constexpr uint16_t kReturnMenu = 0xFFFF;

// Runs a menu bar with pull-downs as a loop over one shared state, g. run_menu opens the bar
// window and takes keys from wait, which also turns clicks into moves and Enter; each key moves
// the bar, opens or closes a pull-down, or runs a command through choose. A command may start
// another menu, because run_menu saves g on entry and puts it back on leaving. Drawing goes to the
// active window, so the helpers depend on the bar or the pull-down being activated first.
struct Running {
    MenuTree* tree = nullptr;
    int bar_window = -1;
    int pull_down_window = -1;
    int title = 0;     // the title under the bar
    int item = 0;      // the item under the bar in the open pull-down
    bool open = false; // a pull-down is open
};

Running g;
// Kept outside the saved state, so it still counts the outer command while a nested menu runs.
int g_commands_running = 0;

// Draws an item at its place in the active window: the bar, the plain text with its bold
// quick-select letter, or the whole text as unselectable.
void draw_item(const MenuItem& item, bool under_bar, int width) {
    const MenuColours& c = g.tree->colours;
    // The search is case-sensitive and finds the first occurrence, so only that one letter is
    // drawn bold. With no quick letter the position is npos, which no column equals.
    size_t quick = item.quick ? item.text.find(item.quick) : std::string::npos;
    for (int k = 0; k < width; ++k) {
        uint8_t ch =
            k < static_cast<int>(item.text.size()) ? static_cast<uint8_t>(item.text[k]) : ' ';
        // The bar takes precedence over the unselectable colour, so a disabled item under the bar
        // looks like any other there.
        uint8_t attribute = under_bar       ? c.bar
                            : !item.enabled ? c.unselectable
                                            : (static_cast<size_t>(k) == quick ? c.bold : c.text);
        window_put(item.row, item.column + k, ch, attribute);
    }
}

// Activates the bar window only for the drawing and then gives the former window back, so it can
// be called while a pull-down is active. The quick letter is looked up in the text with its
// leading blank, which keeps the bold position right.
void draw_bar_title(int index, bool under_bar) {
    BarTitle& t = g.tree->titles[static_cast<size_t>(index)];
    // The field starts at the title's column: a blank, the text, blanks to the field's width.
    MenuItem shown = t.item;
    shown.text = " " + t.item.text;
    int active = active_window();
    if (active != g.bar_window) activate_window(g.bar_window);
    draw_item(shown, under_bar, g.tree->title_width);
    if (active != g.bar_window && active != -1) activate_window(active);
}

// The longest text sets the width for all items, so the bar has the same length on each of them,
// and clicks are tested against that same width.
int pull_down_width(const PullDown& p) {
    size_t width = 0;
    for (const MenuItem& i : p.items)
        width = std::max(width, i.text.size());
    return static_cast<int>(width);
}

// Expects the pull-down window to be active already; unlike draw_bar_title it does not switch
// windows.
void draw_pull_down_item(int index, bool under_bar) {
    PullDown& p = g.tree->titles[static_cast<size_t>(g.title)].pull_down;
    draw_item(p.items[static_cast<size_t>(index)], under_bar, pull_down_width(p));
}

// Called whenever the bar arrives at an item, so the help text follows it. The item's own callback
// comes second and can therefore replace what the help showed.
void reach(const MenuItem& item) {
    if (g.tree->help) g.tree->help(item.help);
    if (item.on_reach) item.on_reach();
}

// The next selectable item from `from` in a direction, wrapping; -1 when none is.
int next_enabled(const std::vector<MenuItem>& items, int from, int step) {
    int n = static_cast<int>(items.size());
    for (int k = 1; k <= n; ++k) {
        // The second modulo brings negative results back into range: with 4 items, going back from
        // 0 gives -1, then 3. A start of -1 going forward tries 0 first. The starting item comes
        // last, so a lone enabled item is found again, and an empty list gives -1.
        int i = ((from + step * k) % n + n) % n;
        if (items[static_cast<size_t>(i)].enabled) return i;
    }
    return -1;
}

// The item a letter chooses: the next selectable one after `from`, wrapping, with `from` last.
int by_letter(const std::vector<MenuItem>& items, int from, int letter) {
    int n = static_cast<int>(items.size());
    for (int k = 1; k <= n; ++k) {
        // Starting after the current item lets a repeated letter step through the items that share
        // it.
        int i = (from + k) % n;
        const MenuItem& item = items[static_cast<size_t>(i)];
        if (item.enabled && item.quick &&
            std::toupper(static_cast<unsigned char>(item.quick)) == std::toupper(letter))
            return i;
    }
    return -1;
}

bool open_pull_down() {
    BarTitle& t = g.tree->titles[static_cast<size_t>(g.title)];
    PullDown& p = t.pull_down;
    const MenuColours& c = g.tree->colours;
    g.pull_down_window =
        open_window(p.top, p.left, p.bottom, p.right, Border::Single, c.border, c.text);
    if (g.pull_down_window < 0) return false;
    g.open = true;
    g.item = p.initial;
    // An initial item that is out of range or disabled gives way to the next enabled one. If there
    // is none, the item becomes -1: the pull-down still opens, but with no bar and nothing for
    // Enter to choose.
    if (g.item < 0 || g.item >= static_cast<int>(p.items.size()) ||
        !p.items[static_cast<size_t>(g.item)].enabled)
        g.item = next_enabled(p.items, g.item, 1);
    for (int i = 0; i < static_cast<int>(p.items.size()); ++i)
        draw_pull_down_item(i, i == g.item);
    if (g.item >= 0) reach(p.items[static_cast<size_t>(g.item)]);
    return true;
}

// Does nothing when no pull-down is open, so callers need not check. The pull-down is activated
// first because close_window is not told which window to close. The title is reached again
// afterwards, which brings back its help; drawing the bar on it is left to the caller.
void close_pull_down() {
    if (!g.open) return;
    activate_window(g.pull_down_window);
    close_window();
    g.open = false;
    g.pull_down_window = -1;
    reach(g.tree->titles[static_cast<size_t>(g.title)].item);
}

// The old title is redrawn before the index changes and the new one after it. Disabled titles are
// accepted here; they are refused only when opened or chosen.
void move_title(int to) {
    draw_bar_title(g.title, false);
    g.title = to;
    draw_bar_title(g.title, true);
    reach(g.tree->titles[static_cast<size_t>(g.title)].item);
}

void move_item(int to) {
    // Takes the -1 of a failed search as no move. Staying on the same item also skips the
    // callbacks, so a list with one enabled item does not repeat its help.
    if (to < 0 || to == g.item) return;
    draw_pull_down_item(g.item, false);
    g.item = to;
    draw_pull_down_item(g.item, true);
    reach(
        g.tree->titles[static_cast<size_t>(g.title)].pull_down.items[static_cast<size_t>(g.item)]);
}

enum class After { Continue, Return };

// Runs a chosen item's command by its behaviour.
After choose(MenuItem item, bool in_pull_down) {
    if (!item.enabled) return After::Continue;
    BarTitle& t = g.tree->titles[static_cast<size_t>(g.title)];
    // Decided before the command runs, from the item's own flag or, for a pull-down item, that of
    // its whole pull-down.
    bool returns = item.returns_after || (in_pull_down && t.pull_down.returns_after_command);
    // This has to come before the command, so that its output is not drawn under or beside the
    // open pull-down. Other items keep the pull-down open while they run.
    if (in_pull_down && item.behaviour == ItemBehaviour::ClosesPullDownFirst) close_pull_down();
    if (item.command) {
        ++g_commands_running;
        item.command();
        --g_commands_running;
    }
    if (g.tree->after_command) g.tree->after_command();
    if (returns) {
        close_pull_down();
        return After::Return;
    }
    // The command may have left another window active, and the drawing that follows needs the
    // menu's own. With the pull-down closed, the bar is also put back on its title.
    if (!g.open) {
        activate_window(g.bar_window);
        draw_bar_title(g.title, true);
    } else {
        activate_window(g.pull_down_window);
    }
    return After::Continue;
}

// The item under the pointer: a bar title (in_pull_down false) or a pull-down item.
bool item_at(int row, int column, int& index, bool& in_pull_down) {
    // The pull-down is tested before the bar, so where the two overlap the click goes to the
    // pull-down.
    if (g.open) {
        PullDown& p = g.tree->titles[static_cast<size_t>(g.title)].pull_down;
        int width = pull_down_width(p);
        for (int i = 0; i < static_cast<int>(p.items.size()); ++i) {
            const MenuItem& m = p.items[static_cast<size_t>(i)];
            // The added one steps over the border, with which pull-downs are always opened.
            int r = p.top + 1 + m.row, c = p.left + 1 + m.column;
            if (row == r && column >= c && column < c + width) {
                index = i;
                in_pull_down = true;
                return true;
            }
        }
    }
    for (int i = 0; i < static_cast<int>(g.tree->titles.size()); ++i) {
        const MenuItem& m = g.tree->titles[static_cast<size_t>(i)].item;
        int r = g.tree->top + 1 + m.row, c = g.tree->left + 1 + m.column;
        if (row == r && column >= c && column < c + g.tree->title_width) {
            index = i;
            in_pull_down = false;
            return true;
        }
    }
    return false;
}

// Waits for a key or, with the mouse, a button: the left one on an item gives Enter after
// moving the bar there, the right one gives Esc.
uint16_t wait(bool& clicked) {
    clicked = false;
    bool pointer = mouse_support() != MouseSupport::None;
    if (pointer) clear_text_mouse_counters();
    for (;;) {
        // The end of input reads as Esc on every call, so run_menu first closes an open pull-down
        // and then leaves, rather than waiting for ever.
        if (bios::input_ended()) return kEsc;
        if (pointer) {
            // Keys already waiting are read before any click is looked at.
            if (!text_key_waiting()) {
                if (text_mouse_releases(1) > 0) return kEsc;
                if (text_mouse_releases(0) > 0) {
                    TextMouseState s = text_mouse_state();
                    int index;
                    bool in_pull_down;
                    if (!item_at(s.row, s.column, index, in_pull_down)) {
                        // The callback is asked only while the bar stands alone. With a pull-down
                        // open, a click outside the items is ignored.
                        if (!g.open && g.tree->clicked_elsewhere &&
                            g.tree->clicked_elsewhere(g.title, s.row, s.column))
                            return kReturnMenu;
                        continue;
                    }
                    if (in_pull_down) {
                        move_item(index);
                    } else if (index != g.title || g.open) {
                        close_pull_down();
                        move_title(index);
                    }
                    clicked = true;
                    return kEnter;
                }
                bios::wait_for_input();
                continue;
            }
        }
        uint16_t key = read_text_key();
        if (key != 0) return key;
    }
}

// Searches the running tree only and takes the first match, each title before its own items. An
// index of -1 marks a title. The shown flag tells whether the item is on the screen now, which for
// a pull-down item means that its own pull-down is the open one.
MenuItem* find_item(int id, bool& shown, int& title, int& index) {
    if (!g.tree) return nullptr;
    for (size_t t = 0; t < g.tree->titles.size(); ++t) {
        BarTitle& b = g.tree->titles[t];
        if (b.item.id == id) {
            shown = g.bar_window >= 0;
            title = static_cast<int>(t);
            index = -1;
            return &b.item;
        }
        for (size_t i = 0; i < b.pull_down.items.size(); ++i)
            if (b.pull_down.items[i].id == id) {
                shown = g.open && g.title == static_cast<int>(t);
                title = static_cast<int>(t);
                index = static_cast<int>(i);
                return &b.pull_down.items[i];
            }
    }
    return nullptr;
}

} // namespace

void enable_menu_item(int id, bool enabled) {
    bool shown = false;
    int title = 0, index = 0;
    MenuItem* item = find_item(id, shown, title, index);
    if (!item) return;
    // The flag is set even when the item is not shown; it then takes effect in the colours when
    // the pull-down is next opened.
    item->enabled = enabled;
    if (!shown) return;
    if (index < 0) {
        draw_bar_title(title, title == g.title && !g.open);
        return;
    }
    int active = active_window();
    activate_window(g.pull_down_window);
    draw_pull_down_item(index, index == g.item);
    if (active != g.pull_down_window) activate_window(active);
}

bool menu_command_running() {
    return g_commands_running > 0;
}

void menu_to_front() {
    // The bar goes first so that an open pull-down ends up as the active window.
    if (g.bar_window >= 0) activate_window(g.bar_window);
    if (g.open && g.pull_down_window >= 0) activate_window(g.pull_down_window);
}

int run_menu(MenuTree& tree) {
    // The state of an outer menu is kept here and must be restored on every way out, including the
    // failed opening below.
    Running saved = g;
    g = Running{};
    g.tree = &tree;
    const MenuColours& c = tree.colours;
    g.bar_window =
        open_window(tree.top, tree.left, tree.bottom, tree.right, tree.border, c.border, c.text);
    if (g.bar_window < 0) {
        g = saved;
        return -1;
    }
    if (!tree.title.empty()) window_title(tree.title, c.bold);
    if (!tree.bottom_text.empty()) window_bottom_text(tree.bottom_text, tree.bottom_column, c.bold);
    for (int i = 0; i < static_cast<int>(tree.titles.size()); ++i)
        draw_bar_title(i, i == 0);
    if (!tree.titles.empty()) reach(tree.titles[0].item);
    int result = 0;
    for (;;) {
        // Only a result of 0 resets the error code at the end. Esc sets its own code, and a
        // pull-down that cannot be opened returns -1 with the code left as it stands.
        bool clicked = false;
        uint16_t key = wait(clicked);
        if (key == kReturnMenu) break;
        std::vector<MenuItem>* items =
            g.open ? &tree.titles[static_cast<size_t>(g.title)].pull_down.items : nullptr;
        int letter = key & 0xFF;
        if (key == kEsc) {
            if (g.open && !clicked) {
                close_pull_down();
                activate_window(g.bar_window);
                // The bar is back on its title, as after a command that closed the pull-down.
                draw_bar_title(g.title, true);
                continue;
            }
            close_pull_down();
            set_error_code(kErrorEscape);
            result = -1;
            break;
        }
        if (!g.open) {
            const int count = static_cast<int>(tree.titles.size());
            int to = -1;
            // Adding the count before taking one away keeps the remainder positive: with 4 titles,
            // Left from 0 gives 3, and Right from 3 gives 0.
            if (key == kLeft || (tree.vertical && key == kUp)) to = (g.title + count - 1) % count;
            if (key == kRight || (tree.vertical && key == kDown)) to = (g.title + 1) % count;
            if (tree.vertical && key == kHome) to = 0;
            if (tree.vertical && key == kEnd) to = count - 1;
            if (to >= 0) {
                move_title(to);
                continue;
            }
            if (key != kEnter && key != kDown && std::isalnum(letter)) {
                // by_letter works on plain items, so the titles' items are copied out; only the
                // index is used afterwards.
                std::vector<MenuItem> bar_items;
                for (const BarTitle& t : tree.titles)
                    bar_items.push_back(t.item);
                int chosen = by_letter(bar_items, g.title, letter);
                if (chosen < 0) continue;
                move_title(chosen);
                // The letter then goes on as Enter, so it both moves to the title and opens or
                // runs it.
                key = kEnter;
            }
            if (key == kEnter || key == kDown) {
                BarTitle& t = tree.titles[static_cast<size_t>(g.title)];
                if (!t.item.enabled) continue;
                if (t.has_pull_down) {
                    if (!open_pull_down()) {
                        result = -1;
                        break;
                    }
                    continue;
                }
                if (choose(t.item, false) == After::Return) break;
            }
            continue;
        }
        // Home searches forward from -1 and so starts at item 0; End searches back from 0 and so
        // starts at the last item. Both pass over disabled items.
        if (key == kUp)
            move_item(next_enabled(*items, g.item, -1));
        else if (key == kDown)
            move_item(next_enabled(*items, g.item, 1));
        else if (key == kHome)
            move_item(next_enabled(*items, -1, 1));
        else if (key == kEnd)
            move_item(next_enabled(*items, 0, -1));
        else if (key == kEnter) {
            if (g.item >= 0 && choose((*items)[static_cast<size_t>(g.item)], true) == After::Return)
                break;
        } else if (key != kLeft && key != kRight && std::isalnum(letter)) {
            int chosen = by_letter(*items, g.item, letter);
            if (chosen < 0) continue;
            move_item(chosen);
            // Uses the item under the bar, which is the chosen one even if move_item had nothing
            // to do.
            if (choose((*items)[static_cast<size_t>(g.item)], true) == After::Return) break;
        }
    }
    // The windows are closed before the saved state returns, because their numbers are held in g.
    close_pull_down();
    activate_window(g.bar_window);
    close_window();
    g = saved;
    if (result == 0) set_error_code(kErrorNone);
    return result;
}

} // namespace platform::textui
