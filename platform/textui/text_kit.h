// Starting the text-window kit: the cell screen, its snapshots, and the mouse in text mode.
#pragma once

#include <string>

namespace platform::textui {

// Sets the kit up once: headless runs then write the cell screen for `snap` while graphics
// are off.
void text_kit_init();

// True on a monochrome display (text mode 7); set by the backend, and by tests.
bool monochrome();
void set_monochrome(bool on);

// Writes the cell screen as 25 lines of UTF-8; false when the file cannot be written.
bool write_text_snapshot(const std::string& path);

} // namespace platform::textui
