// The nearest colour by squared distance in RGB, over the palette the player's screen has.
#include "importer/palette.h"

#include <array>

#include "core/slide_walk.h"
#include "platform/graphics/cad_palette.h"
#include "platform/graphics/framebuffer.h"

namespace importer {

namespace {

// Channels become signed before the subtraction, as an unsigned difference would wrap when `b` is
// the brighter. From 0x102030 to black is 16² + 32² + 48² = 3584; the most possible, 3 × 255² =
// 195075, fits a long.
long distance(uint32_t a, uint32_t b) {
    long dr = static_cast<long>(a >> 16 & 0xFF) - static_cast<long>(b >> 16 & 0xFF);
    long dg = static_cast<long>(a >> 8 & 0xFF) - static_cast<long>(b >> 8 & 0xFF);
    long db = static_cast<long>(a & 0xFF) - static_cast<long>(b & 0xFF);
    return dr * dr + dg * dg + db * db;
}

} // namespace

// CAD numbers index their palette directly, while the 16-colour case first maps the number through
// screen_colour.
uint32_t shown_rgb(int c, Colours colours) {
    if (colours == Colours::Cad256) return platform::graphics::cad_rgb(static_cast<uint8_t>(c));
    return platform::graphics::ega_rgb(static_cast<uint8_t>(core::screen_colour(c, 15)));
}

int slide_colour(uint32_t rgb, Colours colours) {
    // What the player shows for each number, worked out once.
    static const std::array<uint32_t, 16> kVga = [] {
        std::array<uint32_t, 16> t{};
        for (int c = 0; c < 16; ++c)
            t[c] = shown_rgb(c, Colours::Vga16);
        return t;
    }();
    static const std::array<uint32_t, 256> kCad = [] {
        std::array<uint32_t, 256> t{};
        for (int c = 0; c < 256; ++c)
            t[c] = shown_rgb(c, Colours::Cad256);
        return t;
    }();
    int count = colours == Colours::Cad256 ? 256 : 16, best = 0;
    const uint32_t* shown = colours == Colours::Cad256 ? kCad.data() : kVga.data();
    long nearest = -1;
    for (int c = 0; c < count; ++c) {
        long d = distance(rgb & 0xFFFFFF, shown[c]);
        // A negative `nearest` means nothing is chosen yet, so number 0 is taken first; the strict
        // comparison then leaves ties with the lowest number.
        if (nearest < 0 || d < nearest) {
            nearest = d;
            best = c;
        }
    }
    return best;
}

} // namespace importer
