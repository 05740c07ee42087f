// The drawing surface: one palette index a pixel in the adapter's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::graphics {

// A text written into the picture, kept beside its pixels for a display whose cells are too
// coarse for the font's pixels (a terminal writes it as text of its own). It goes when the
// picture under it is cleared, filled or put back.
struct TextLabel {
    int x = 0, y = 0, width = 0, height = 0;
    std::string text;
    uint8_t colour = 0;
};

struct Framebuffer {
    int width = 0;
    int height = 0;
    bool two_colours = false;
    bool cad_colours = false; // the 256 colours of the CAD colour index (svga)
    // Shown in its own shape (a screen of any size); else at 4:3, as the DOS adapters were.
    bool square_pixels = false;
    std::vector<uint8_t> pixels;
    std::vector<TextLabel> labels;
    // Counts changes, so a backend presents only when something was drawn.
    uint64_t generation = 0;

    uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// One of the 16 EGA/VGA colours as 0xRRGGBB (the low four bits of the index count).
uint32_t ega_rgb(uint8_t index);

// The colour of a pixel: the 16 EGA/VGA colours; in a two-colour mode 0 is black and 1 white;
// on svga the CAD colour index.
uint32_t palette_rgb(const Framebuffer& fb, uint8_t index);

// How many colours the framebuffer's indices use: 2, 16 or 256.
int palette_size(const Framebuffer& fb);

} // namespace platform::graphics
