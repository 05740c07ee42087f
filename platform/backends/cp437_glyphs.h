// Glyphs of 8 x 16 pixels for the whole CP437 set, for the text screen drawn in the window.
#pragma once

#include <array>
#include <cstdint>

namespace platform::backends {

inline constexpr int kGlyphWidth = 8;
inline constexpr int kGlyphHeight = 16;

// Sixteen rows of one glyph, bit 7 the leftmost pixel.
using Glyph16 = std::array<uint8_t, kGlyphHeight>;
const Glyph16& cp437_glyph(uint8_t code);

} // namespace platform::backends
