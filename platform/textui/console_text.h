// Messages of the show and the console questions: on standard output, or on the text screen
// while the text kit has it (at the cursor, in the attribute there, scrolling at the bottom).
#pragma once

#include <cstdint>
#include <string_view>

namespace platform::textui {

// Writes the text where the user sees it now; "\n" starts a line.
void console_write(std::string_view text);

// console_write of a formatted text.
void console_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Opens a page for the console's text over the text screen: the first text written while it is
// open clears the whole screen in the attribute and starts at its top-left corner, over every
// window, so that a message and its prompt are seen together. The caller puts its screen back
// after end_console_page.
void begin_console_page(uint8_t attribute);
void end_console_page();

} // namespace platform::textui
