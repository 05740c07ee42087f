// The menu engine of the text-window kit: a bar of titles with pull-down menus under them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/textui/windows.h"

namespace platform::textui {

using MenuRoutine = void (*)();

enum class ItemBehaviour {
    ClosesPullDownFirst,  // the pull-down closes, the command runs, the bar is back on its title
    RunsWithPullDownOpen, // the command's windows open over the pull-down, which stays open
};

struct MenuItem {
    std::string text;
    char quick = 0; // the quick-select character: its first occurrence in the text is bold
    int id = 0;
    int16_t help = 0;
    MenuRoutine command = nullptr;
    MenuRoutine on_reach = nullptr; // runs whenever the bar reaches the item
    ItemBehaviour behaviour = ItemBehaviour::ClosesPullDownFirst;
    bool returns_after = false; // the menu returns after the command
    bool enabled = true;
    int row = 0, column = 0; // inside the window's frame
};

struct PullDown {
    int top = 0, left = 0, bottom = 0, right = 0;
    std::vector<MenuItem> items;
    int initial = 0;
    bool returns_after_command = false; // the menu returns after any command of it
};

struct BarTitle {
    MenuItem item; // with a command (no pull-down) or with a pull-down
    bool has_pull_down = false;
    PullDown pull_down;
};

struct MenuColours {
    uint8_t border, text, bold, bar, unselectable;
};

struct MenuTree {
    int top = 0, left = 0, bottom = 0, right = 0;
    Border border = Border::Double;
    std::string title;    // centred on the bar's top border
    int title_width = 10; // each bar title is drawn this wide: a blank, the text, blanks
    std::vector<BarTitle> titles;
    MenuColours colours{};
    // A column of titles rather than a bar: Up and Down (Home, End) move along them too.
    bool vertical = false;
    // A text on the bar's bottom border at a column of its frame (none when empty).
    std::string bottom_text;
    int bottom_column = 0;
    // Called with an item's help category while the bar rests on it.
    void (*help)(int16_t category) = nullptr;
    // Called for a left click where no item is, with the title under the bar and the clicked
    // cell; true makes the menu return as after a command that returns it.
    bool (*clicked_elsewhere)(int title, int row, int column) = nullptr;
    // Called after each command an item ran, before the menu goes on.
    MenuRoutine after_command = nullptr;
};

// Runs the menu until it returns: 0 after a command that returns the menu, or -1 with the
// kit's error code 1 when Esc was pressed at the bar (or the right button there), or with the
// kit's code when a window cannot be opened.
int run_menu(MenuTree& tree);

// True while a command chosen in a menu runs (its lists and boxes are open).
bool menu_command_running();

// Brings the running menu's bar, and its open pull-down, in front of any window opened since.
void menu_to_front();

// Makes an item selectable or not, redrawing it at once when it is on the screen.
void enable_menu_item(int id, bool enabled);

} // namespace platform::textui
