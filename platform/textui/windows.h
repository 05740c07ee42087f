// Bordered windows on the text screen: a stack whose top is active, each saving what it covers.
#pragma once

#include <cstdint>
#include <string>

namespace platform::textui {

enum class Border { None = 0, Single = 1, Double = 2 };

// The kit's error codes, as callers read them after a failure.
inline constexpr int kErrorNone = 0;
inline constexpr int kErrorEscape = 1;
inline constexpr int kErrorNoMemory = 2;
inline constexpr int kErrorNoWindow = 4;
inline constexpr int kErrorCoordinates = 5;
inline constexpr int kErrorTooWide = 8;
inline constexpr int kErrorBoxType = 9;

// The error code of the kit's last operation.
int error_code();
void set_error_code(int code);

// Opens a window over the absolute cells top..bottom, left..right (frame included) and makes
// it active; its handle, or -1 with the error code set (bad coordinates or border).
int open_window(int top, int left, int bottom, int right, Border border, uint8_t border_attribute,
                uint8_t text_attribute);

// Makes the window with the handle active (brought to the front); false when there is none.
bool activate_window(int handle);

// Closes the active window and puts back what was under it; false when none is open.
bool close_window();

// The active window's handle, or -1.
int active_window();

// A text centred on the top border, and a text on the bottom border at a column of the frame.
void window_title(const std::string& text, uint8_t attribute);
void window_bottom_text(const std::string& text, int column, uint8_t attribute);

// Fills the inside with blanks in the text attribute and homes the cursor.
void window_clear();

// The cursor inside the active window (row and column from 0 inside the frame).
void window_goto(int row, int column);
int window_row();
int window_column();

// Writes at the cursor in the text attribute (or the given one), wrapping at the right edge
// and scrolling the inside up at the bottom.
void window_write(const std::string& text);
void window_write(const std::string& text, uint8_t attribute);

// A text centred on an inside row; a text whose last character stands at an inside column.
void window_centre(int row, const std::string& text, uint8_t attribute);
void window_right(int row, int column, const std::string& text, uint8_t attribute);

// One character at an inside cell, and at an absolute screen cell.
void window_put(int row, int column, uint8_t character, uint8_t attribute);
void screen_put(int row, int column, uint8_t character, uint8_t attribute);

// Scrolls the inside by one line: up (the bottom row becomes blank) or down.
void window_scroll(bool up);

// The active window's inside size and frame position.
struct WindowFrame {
    int top, left, bottom, right;
    Border border;
    uint8_t border_attribute, text_attribute;
};
WindowFrame window_frame();

// Clears the whole screen to an attribute and homes the screen cursor.
void clear_screen(uint8_t attribute);

// The whole screen saved and put back (for the graphics screens).
struct SavedScreen;
SavedScreen* save_screen();
void restore_screen(SavedScreen* saved);

// The hardware text cursor.
void screen_goto(int row, int column);
void show_cursor(bool visible);
bool cursor_visible();
int cursor_row();
int cursor_column();

} // namespace platform::textui
