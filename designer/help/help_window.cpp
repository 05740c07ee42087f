// The help window: pages read line by line from the help file, cross-references as a menu,
// PgUp and PgDn between pages, Esc out. The hot keys are emptied inside, so F1 does nothing.
#include "designer/help/help_window.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/help_topics.h"
#include "core/path_utils.h"
#include "designer/help/help_categories.h"
#include "designer/help/help_file.h"
#include "designer/help/help_format.h"
#include "designer/widgets/boxes.h"
#include "platform/bios/bios_keys.h"
#include "platform/bios/keyboard.h"
#include "platform/dos/dos_paths.h"
#include "platform/textui/item_menu.h"
#include "platform/textui/text_keys.h"
#include "platform/textui/text_mouse.h"
#include "platform/textui/windows.h"

namespace designer {

namespace {

using core::help_number;
using core::HelpTopic;

namespace ui = platform::textui;
namespace keys = platform::bios;

// Item ids count up from here in page order, so id minus 200 is the index into m_items.
constexpr int kFirstItemId = 200;
constexpr int kIndicatorColumn = 52;
constexpr int kEscapeNoteColumn = 6;

struct HelpDefinition {
    std::string path;
    uint16_t key = 0;
    uint8_t window = 0x07, text = 0x07, reference = 0x0F, bar = 0x70;
    int top = 3, left = 8, bottom = 21, right = 71;
    ui::Border border = ui::Border::Single;
    bool title = true;
    HelpOpenRoutine open = nullptr;
};

// Filled by define_help and set_help_window, and read whenever the help window opens.
HelpDefinition g;

// While the items of a page run, these keys leave the menu and are then read again by the
// page itself: each pushes Esc and itself, and unbinds itself.
void pushed_page_up() {
    // Esc has to come first: it ends the menu, and the PgUp behind it is left for
    // wait_for_page_key.
    ui::push_key(keys::kEsc);
    ui::push_key(keys::kPgUp);
    ui::unbind_hot_key(keys::kPgUp);
}
void pushed_page_down() {
    ui::push_key(keys::kEsc);
    ui::push_key(keys::kPgDn);
    ui::unbind_hot_key(keys::kPgDn);
}
void pushed_escape() {
    // The first Esc ends the menu and the second makes wait_for_page_key leave help, so one press
    // is enough for the user.
    ui::push_key(keys::kEsc);
    ui::push_key(keys::kEsc);
    ui::unbind_hot_key(keys::kEsc);
}

// The index's entry for a category, or nullptr after "Help Key not found: ...".
const HelpIndexEntry* find(std::FILE* f, const std::vector<HelpIndexEntry>* index, int16_t number,
                           const std::string* name) {
    const HelpIndexEntry* e = nullptr;
    // A given name takes precedence and the number is then ignored. A null index finds nothing and
    // leads to the message below.
    if (index) e = name ? find_help_entry(*index, *name) : find_help_entry(*index, number);
    // On success the file stands at the category's first text line, which is where CategoryView
    // starts reading.
    if (!e || std::fseek(f, e->offset, SEEK_SET) != 0) {
        std::string message = "Help Key not found: " + (name ? *name : std::to_string(number));
        error_box(message.c_str(), help_number(HelpTopic::HelpKeyNotFound));
        return nullptr;
    }
    return e;
}

// Shows one category at a time and moves to another when a cross-reference is chosen. The file
// position is its reading state: show_page reads on from wherever the file stands, so run_items
// and go_to_page seek before a page is drawn again.
class CategoryView {
  public:
    CategoryView(std::FILE* f, const std::vector<HelpIndexEntry>* index, int16_t number)
        : m_file(f), m_index(index), m_number(number) {}

    // Shows the category from the file's position until the user leaves help.
    void run() {
        // The caller must have placed the file at the category's start, since page turns count
        // from this position.
        m_start = std::ftell(m_file);
        for (;;) {
            show_page();
            if (!m_items.empty()) {
                Choice choice = run_items();
                if (choice == Choice::Leave) return;
                if (choice == Choice::Again) continue;
            }
            if (!wait_for_page_key()) return;
        }
    }

  private:
    // Leave ends help, Again draws the page anew after a reference was chosen, and Keys passes on
    // to wait_for_page_key.
    enum class Choice { Leave, Again, Keys };

    // Steps 2 to 4: the page's lines, its items, its footer.
    void show_page() {
        ui::window_clear();
        m_items.clear();
        // A reference left open at the end of one page does not run on into the next.
        m_open = false;
        m_more = false;
        std::string line;
        while (read_help_line(m_file, line)) {
            HelpLine kind = classify_help_line(line);
            if (kind == HelpLine::PageEnd) {
                // Set only by a page mark, so a page ended by the category mark or the end of the
                // file is the last one.
                m_more = true;
                break;
            }
            if (kind == HelpLine::CategoryEnd) break;
            write_line(line);
        }
        footer();
    }

    void write_line(const std::string& line) {
        for (const HelpPiece& p : split_help_line(line, m_open)) {
            if (p.reference) {
                ui::PlacedItem item;
                // The position is taken before the text is written, because writing moves it on.
                item.row = ui::window_row();
                item.column = ui::window_column();
                item.text = p.text;
                item.id = kFirstItemId + static_cast<int>(m_items.size());
                m_items.push_back(item);
            }
            ui::window_write(p.text, p.reference ? g.reference : g.text);
        }
        ui::window_write("\n", g.text);
    }

    void footer() {
        // Eleven characters cover the longest indicator, " PgUp/PgDn ", so nothing of a longer one
        // remains when a shorter or empty one follows.
        ui::window_bottom_text(std::string(11, '\xC4'), kIndicatorColumn, g.window);
        const char* indicator = m_page > 0 && m_more ? " PgUp/PgDn "
                                : m_page > 0         ? " PgUp "
                                : m_more             ? " PgDn "
                                                     : "";
        ui::window_bottom_text(indicator, kIndicatorColumn, g.reference);
        if (m_number != help_number(HelpTopic::Welcome))
            ui::window_bottom_text(" ESC to Return to Lumivox ", kEscapeNoteColumn, g.reference);
    }

    // Step 5: the page's cross-references as a menu.
    Choice run_items() {
        // A page key is bound only when there is a page that way; Esc is bound on every page with
        // items.
        if (m_page > 0) ui::bind_hot_key(keys::kPgUp, pushed_page_up);
        if (m_more) ui::bind_hot_key(keys::kPgDn, pushed_page_down);
        ui::bind_hot_key(keys::kEsc, pushed_escape);
        int chosen = ui::run_item_menu(m_items, 0, {g.reference, g.bar});
        // Done however the menu ended, so that wait_for_page_key reads these keys itself instead
        // of starting the routines above.
        for (uint16_t k : {keys::kPgUp, keys::kPgDn, keys::kEsc})
            ui::unbind_hot_key(k);
        // A negative result means no item was chosen; the keys that the hot key routines pushed
        // are read next.
        if (chosen < 0) return Choice::Keys;
        // Copied, because clearing m_items destroys the item.
        std::string text = m_items[static_cast<size_t>(chosen - kFirstItemId)].text;
        m_items.clear();
        // Compared exactly, case included, and before the index is searched, since this text names
        // no category.
        if (text == help::kStartReference) {
            ui::drop_pushed_keys();
            return Choice::Leave;
        }
        // If the name is not found, m_start and m_number stay as they were, and after the message
        // the present category is shown again from its first page.
        if (const HelpIndexEntry* e = find(m_file, m_index, 0, &text)) {
            m_start = e->offset;
            m_number = e->number;
        }
        std::fseek(m_file, m_start, SEEK_SET);
        m_page = 0;
        return Choice::Again;
    }

    // Step 6: Esc leaves, PgUp and PgDn turn the page; false when help is left.
    bool wait_for_page_key() {
        for (;;) {
            uint16_t key = ui::read_text_key();
            // Ended input counts as Esc; otherwise this loop would have no way out.
            if (key == keys::kEsc || (key == 0 && keys::input_ended())) {
                ui::drop_pushed_keys();
                return false;
            }
            if ((key == keys::kPgUp && m_page > 0) || (key == keys::kPgDn && m_more)) {
                // When no other page was reached, the loop waits for the next key without
                // redrawing the text.
                if (go_to_page(key == keys::kPgUp ? m_page - 1 : m_page + 1)) return true;
            }
            footer();
        }
    }

    // Step 7: from the category's start, past n page ends or to the last page there is.
    bool go_to_page(int n) {
        // Page starts are not stored, so the marks are counted from the top each time. For n = 2
        // the second page mark makes passed 2, and last_page is the position just after it, where
        // the third page begins.
        std::fseek(m_file, m_start, SEEK_SET);
        int passed = 0;
        long last_page = m_start;
        std::string line;
        while (passed < n && read_help_line(m_file, line)) {
            HelpLine kind = classify_help_line(line);
            // Stopping here keeps the count out of the category that follows in the file.
            if (kind == HelpLine::CategoryEnd) break;
            if (kind == HelpLine::PageEnd) {
                ++passed;
                last_page = std::ftell(m_file);
            }
        }
        std::fseek(m_file, last_page, SEEK_SET);
        // The file is back at the shown page's start in this case, and false tells the caller that
        // there is nothing new to draw.
        if (passed == m_page) return false;
        m_page = passed;
        return true;
    }

    // Borrowed, like the index: show_help opens and closes the file and keeps the index alive
    // while the view runs.
    std::FILE* m_file;
    // May be null when the file has no valid index; find then reports the category as missing.
    const std::vector<HelpIndexEntry>* m_index;
    int16_t m_number;
    long m_start = 0;
    // Counted from 0, so a page before this one exists when it is above 0.
    int m_page = 0;
    bool m_open = false;
    bool m_more = false;
    std::vector<ui::PlacedItem> m_items;
};

} // namespace

// A null path withdraws help: the categories are forgotten and the stored key is unbound, with
// false returned if help was not defined. With a path, the definition replaces the earlier one.
bool define_help(const char* path, uint16_t key, uint8_t window_attribute, uint8_t text_attribute,
                 uint8_t reference_attribute, uint8_t bar_attribute, HelpOpenRoutine open) {
    if (!path) {
        if (!help_defined()) return false;
        clear_help_categories();
        set_help_defined(false);
        ui::unbind_hot_key(g.key);
        return true;
    }
    ui::bind_hot_key(key, show_help);
    g.path = core::upper_case(path);
    g.key = key;
    g.window = window_attribute;
    g.text = text_attribute;
    g.reference = reference_attribute;
    g.bar = bar_attribute;
    g.open = open;
    // From here on the category functions take effect; while the flag is clear they ignore
    // changes.
    set_help_defined(true);
    return true;
}

// Has to follow define_help, as it is refused while help is undefined. The new place and border
// apply the next time help opens.
bool set_help_window(int top, int left, int bottom, int right, ui::Border border, bool title) {
    if (!help_defined()) return false;
    g.top = top;
    g.left = left;
    g.bottom = bottom;
    g.right = right;
    g.border = border;
    g.title = title;
    return true;
}

void show_help() {
    // Taken before the help window opens, because the category is set back to it at the end.
    const int16_t remembered = help_category();
    const ui::HotKeyTable saved = ui::save_hot_keys();
    ui::restore_hot_keys({});
    ui::text_pointer_hide();
    // Only the hot keys need restoring here, as the mouse support and cursor have not been changed
    // yet.
    if (ui::open_window(g.top, g.left, g.bottom, g.right, g.border, g.window, g.window) < 0) {
        ui::restore_hot_keys(saved);
        return;
    }
    if (g.title) ui::window_title(" Lumivox Help ", g.reference);
    // Runs with the help window already open, before any page text is written.
    if (g.open) g.open();
    const ui::MouseSupport mouse = ui::mouse_support();
    ui::set_mouse_support(ui::MouseSupport::PointerAndKeys);
    const bool cursor = ui::cursor_visible();
    ui::show_cursor(false);

    // With no current category the stack decides: entries 12 and 0, the 0 on top, show category
    // 12.
    int16_t category = remembered != 0 ? remembered : stacked_help_category();
    if (category == 0) {
        ui::window_write("No help category defined.\nPress a key to continue.", g.text);
        ui::read_text_key();
    } else if (std::FILE* f = platform::dos::open_file(g.path, "rb")) {
        // The path is upper-cased as DOS kept it; the host finds it whatever its case.
        std::optional<std::vector<HelpIndexEntry>> index = read_help_index(f);
        // Called even without an index, so that a file lacking the index mark gives the user the
        // same message as an unknown category.
        if (find(f, index ? &*index : nullptr, category, nullptr))
            CategoryView(f, index ? &*index : nullptr, category).run();
        std::fclose(f);
    } else {
        error_box("Help file not found.  Help will not be available.",
                  help_number(HelpTopic::FileNotFound));
    }

    ui::close_window();
    ui::show_cursor(cursor);
    ui::set_mouse_support(mouse);
    ui::restore_hot_keys(saved);
    // Comes after close_window, so the category is recorded for the window active then and not for
    // the help window.
    set_help_category(remembered);
}

} // namespace designer
