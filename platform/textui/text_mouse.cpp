// The text-mode pointer, through the same mouse driver as graphics, in cells.
#include "platform/textui/text_mouse.h"

#include "platform/mouse/mouse_driver.h"
#include "platform/textui/cell_screen.h"

namespace platform::textui {

namespace {

// Keeps a software pointer on the cell screen and turns mouse driver calls into cell positions,
// movements and button counts. All of it works on one shared state, which holds the drawn
// pointer's cell with the content it replaced, and separately the position last reported as
// movement. Initialisation comes first, because without a detected mouse the support mode stays
// None and the pointer is not drawn.
struct MouseState {
    bool present = false;
    MouseSupport support = MouseSupport::None;
    uint16_t screen_mask = 0xFFFF, cursor_mask = 0x7700;
    bool shown = false;
    int row = -1, column = -1;
    TextCell saved;
    int taken_row = 0, taken_column = 0;
    uint32_t placements = 0;
};

MouseState g;

mouse::Registers call(uint16_t function, uint16_t bx = 0) {
    mouse::Registers r{function, bx, 0, 0};
    mouse::mouse_interrupt(r);
    return r;
}

// The character is the low byte and the attribute the high byte. With the default masks a cell
// 0x0741 becomes 0x7041: the same letter, with attribute 0x70 instead of 0x07.
void draw_at(int row, int column) {
    TextCell under = screen().at(row, column);
    uint16_t word = static_cast<uint16_t>(under.attribute << 8 | under.character);
    word = static_cast<uint16_t>((word & g.screen_mask) ^ g.cursor_mask);
    g.saved = under;
    g.row = row;
    g.column = column;
    screen().put(row, column, static_cast<uint8_t>(word & 0xFF), static_cast<uint8_t>(word >> 8));
}

// Row -1 means nothing is drawn. The saved cell goes back as it was, so hide the pointer before
// drawing on its cell, or the new content is lost.
void erase() {
    if (g.row < 0) return;
    screen().put(g.row, g.column, g.saved.character, g.saved.attribute);
    g.row = g.column = -1;
}

} // namespace

bool text_mouse_init() {
    g.present = (call(0).ax & 0xFF) != 0;
    return g.present;
}

bool text_mouse_present() {
    return g.present;
}
void set_mouse_support(MouseSupport mode) {
    g.support = g.present ? mode : MouseSupport::None;
    // Movement counts from here, so travel made before the mode was set does not turn into cursor
    // keys.
    if (g.present) {
        TextMouseState s = text_mouse_state();
        g.taken_row = s.row;
        g.taken_column = s.column;
    }
}

bool take_pointer_movement(int& rows, int& columns) {
    TextMouseState s = text_mouse_state();
    if (mouse::placements() != g.placements) {
        // Placed, not moved: nothing to read as cursor keys.
        g.placements = mouse::placements();
        g.taken_row = s.row;
        g.taken_column = s.column;
        rows = columns = 0;
        return false;
    }
    rows = s.row - g.taken_row;
    columns = s.column - g.taken_column;
    g.taken_row = s.row;
    g.taken_column = s.column;
    return rows != 0 || columns != 0;
}
MouseSupport mouse_support() {
    return g.support;
}

void set_text_cursor_masks(uint16_t screen_mask, uint16_t cursor_mask) {
    g.screen_mask = screen_mask;
    g.cursor_mask = cursor_mask;
}

void text_pointer_show() {
    if (!g.present) return;
    TextMouseState s = text_mouse_state();
    // Drawing again in the same cell would be wasted work; otherwise the old cell must be restored
    // before the new one is saved.
    if (g.shown && s.row == g.row && s.column == g.column) return;
    erase();
    draw_at(s.row, s.column);
    g.shown = true;
}

void text_pointer_hide() {
    if (!g.shown) return;
    erase();
    g.shown = false;
}

TextMouseState text_mouse_state() {
    mouse::Registers r = call(3);
    TextMouseState s;
    // The driver's position is clamped to the last column and row, so it can index the cell screen
    // directly.
    s.column = r.cx < kColumns ? r.cx : kColumns - 1;
    s.row = r.dx < kRows ? r.dx : kRows - 1;
    s.buttons = r.bx & 3;
    return s;
}

int text_mouse_releases(int button) {
    return call(6, static_cast<uint16_t>(button)).bx;
}

void clear_text_mouse_counters() {
    mouse::clear_button_counters();
}

} // namespace platform::textui
