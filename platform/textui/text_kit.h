// Starting the text-window kit: the cell screen, its snapshots, and the mouse in text mode.
#pragma once

#include <string>

namespace platform::textui {

// Sets the kit up once, on the terminal (ncursesw) or, under LUMIVOX_DISPLAY=headless, in
// memory with `snap` writing the cell screen. False, after a message on standard error, when
// the terminal is smaller than 80 x 25 or cannot be used.
bool text_kit_init();

// Puts the terminal back as it was (also on every way out); the cell screen is kept.
void text_kit_end();

// Shows what changed on the cell screen; the kit calls it before it waits for input.
void present_text();

// True on a monochrome display (text mode 7); set by the backend, and by tests.
bool monochrome();
void set_monochrome(bool on);

// Writes the cell screen as 25 lines of UTF-8; false when the file cannot be written.
bool write_text_snapshot(const std::string& path);

} // namespace platform::textui
