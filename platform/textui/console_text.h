// Messages of the show and the console questions: on standard output, or on the text screen
// while the text kit has it (at the cursor, in the attribute there, scrolling at the bottom).
#pragma once

#include <string_view>

namespace platform::textui {

// Writes the text where the user sees it now; "\n" starts a line.
void console_write(std::string_view text);

// console_write of a formatted text.
void console_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace platform::textui
