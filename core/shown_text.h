// Text from a file made safe to print where a terminal may read it.
#pragma once

#include <string>
#include <string_view>

namespace core {

// The text with every control character written as \xHH: the C0 controls (ESC among them),
// DEL, and the C1 controls, whether raw bytes 0x80 to 0x9F or encoded in UTF-8. Everything else,
// printable UTF-8 and the other high bytes of a DOS code page, is kept as it is.
std::string printable(std::string_view text);

// The length of the well-formed UTF-8 sequence of a character from U+0080 up that starts at
// `at`, with its code point in `code`; 0 when the bytes there are no such sequence.
size_t utf8_sequence(std::string_view text, size_t at, char32_t& code);

} // namespace core
