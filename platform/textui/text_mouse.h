// The mouse in text mode: a software cursor on the cell screen and the button counters, in cells.
#pragma once

#include <cstdint>

namespace platform::textui {

// How the kit uses the mouse: none, the pointer in menus and lists, or that and movement read
// as cursor keys.
enum class MouseSupport { None, Pointer, PointerAndKeys };

// True when a mouse driver is there; the support mode is kept for the callers to read.
bool text_mouse_init();
bool text_mouse_present();
void set_mouse_support(MouseSupport mode);
MouseSupport mouse_support();

// The software cursor: each cell under it is drawn as (cell AND screen mask) XOR cursor mask.
void set_text_cursor_masks(uint16_t screen_mask, uint16_t cursor_mask);
void text_pointer_show();
void text_pointer_hide();

// The pointer's cell and the buttons held (bit 0 left, bit 1 right).
struct TextMouseState {
    int row = 0, column = 0;
    int buttons = 0;
};
TextMouseState text_mouse_state();

// How far the pointer moved, in cells, since the last call (or since the support mode was set);
// false when it did not move.
bool take_pointer_movement(int& rows, int& columns);

// Releases of a button (0 left, 1 right) since the last reading, and the counters cleared.
int text_mouse_releases(int button);
void clear_text_mouse_counters();

} // namespace platform::textui
