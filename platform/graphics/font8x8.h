// The 8x8 bitmap font of graphics text: our own glyphs for the printable ASCII characters.
#pragma once

#include <cstdint>

namespace platform::graphics {

// Eight rows of one glyph, bit 7 the leftmost pixel; a blank glyph for characters outside
// the printable ASCII range.
const uint8_t* glyph_rows(unsigned char c);

} // namespace platform::graphics
