// A menu of items already written in the active window, such as the cross-references of a
// help page: the bar moves between them in any direction, and letters only move it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::textui {

struct PlacedItem {
    int row = 0, column = 0; // inside the active window
    std::string text;
    int id = 0;
    bool choosable = true;
};

struct ItemMenuColours {
    uint8_t item;
    uint8_t bar;
};

// Runs the menu from the item at `initial`: Up, Down, Left and Right move the bar to the nearest
// item that way (Left and Right along the row), Home and End to the first and last; a letter
// moves it to the next item starting with that letter, either case; Enter or a left click on an
// item chooses. Returns the chosen item's id, or -1 for Esc, a right click or the end of input.
int run_item_menu(const std::vector<PlacedItem>& items, size_t initial, ItemMenuColours colours);

} // namespace platform::textui
