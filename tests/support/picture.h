// Snapshots of the screen read back as pixels (through netpbm's pngtopnm) for end-to-end tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> rgb; // 0xRRGGBB
    bool empty() const { return rgb.empty(); }
    uint32_t at(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
    bool lit(int x, int y) const { return at(x, y) != 0; }
    size_t lit_count() const;
};

// The share of a's lit pixels that have a lit pixel of b within `radius` pixels (1 when a lights
// none): how two renderings of one drawing agree when their scalings may part by a pixel.
double lit_share_within(const Picture& a, const Picture& b, int radius);

// The picture's edge pixels lit (0xFFFFFF), the others not: those whose colour differs from a
// neighbour's across a side, where two renderings of one drawing show its outlines.
Picture edges_of(const Picture& p);

// The picture scaled to width x height, each pixel the colour of the one its centre falls on: the
// screen's picture as a display that scales it by whole pixels shows it.
Picture scaled_picture(const Picture& p, int width, int height);

// The share of the pixels of two pictures of one size that have the same colour.
double same_colour_share(const Picture& a, const Picture& b);

// Reads a PNG file; an empty picture when it is missing or unreadable.
Picture read_picture(const std::string& png_path);

// The picture a command writes as binary PPM on its standard output; empty when it fails.
Picture read_ppm_command(const std::string& command);

// The colour that the 16-colour palette gives an index.
uint32_t ega_rgb(int index);

} // namespace testing_support
