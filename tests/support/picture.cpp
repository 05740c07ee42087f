// PNG snapshots decoded by pngtopnm into plain RGB pixels.
#include "tests/support/picture.h"

#include <cstdio>

namespace testing_support {

// Turns netpbm output into row-major 0xRRGGBB pixels and measures how alike two pictures are.
// read_picture builds a shell pipeline and hands it to read_ppm_command, which parses the binary
// PPM stream. A read that fails leaves rgb empty, and the comparisons take the resulting pictures
// by reference without changing them.
size_t Picture::lit_count() const {
    size_t n = 0;
    for (uint32_t p : rgb)
        n += p != 0;
    return n;
}

double lit_share_within(const Picture& a, const Picture& b, int radius) {
    // The bounds test lets the search window hang over b's border, and lets b differ in size from
    // a.
    auto lit = [](const Picture& p, int x, int y) {
        return x >= 0 && y >= 0 && x < p.width && y < p.height && p.lit(x, y);
    };
    // Only a's lit pixels are counted, so extra lit pixels in b do not lower the share; swapping
    // the arguments measures those.
    size_t shown = 0, near = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            if (!a.lit(x, y)) continue;
            ++shown;
            bool found = false;
            for (int dy = -radius; dy <= radius && !found; ++dy)
                for (int dx = -radius; dx <= radius && !found; ++dx)
                    found = lit(b, x + dx, y + dy);
            near += found;
        }
    return shown ? static_cast<double>(near) / shown : 1.0;
}

Picture edges_of(const Picture& p) {
    Picture e;
    e.width = p.width;
    e.height = p.height;
    e.rgb.resize(p.rgb.size());
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const uint32_t c = p.at(x, y);
            // Each neighbour is bounds-checked before it is read, so the picture's own border is
            // no edge. Both sides of a colour change are marked, which makes an outline two pixels
            // wide.
            const bool edge =
                (x > 0 && p.at(x - 1, y) != c) || (x + 1 < p.width && p.at(x + 1, y) != c) ||
                (y > 0 && p.at(x, y - 1) != c) || (y + 1 < p.height && p.at(x, y + 1) != c);
            e.rgb[static_cast<size_t>(y) * p.width + x] = edge ? 0xFFFFFF : 0;
        }
    return e;
}

Picture scaled_picture(const Picture& p, int width, int height) {
    Picture out;
    out.width = width;
    out.height = height;
    out.rgb.resize(static_cast<size_t>(width) * height);
    // Adding 0.5 samples at the pixel's centre and keeps the source index in range: from 2 columns
    // to 4, x = 0..3 gives 0.25, 0.75, 1.25, 1.75, hence columns 0, 0, 1, 1.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out.rgb[static_cast<size_t>(y) * width + x] =
                p.at(static_cast<int>((x + 0.5) * p.width / width),
                     static_cast<int>((y + 0.5) * p.height / height));
    return out;
}

double same_colour_share(const Picture& a, const Picture& b) {
    // Two empty pictures score 0, so a pair of failed reads does not pass as a match.
    if (a.rgb.size() != b.rgb.size() || a.rgb.empty()) return 0;
    size_t same = 0;
    for (size_t i = 0; i < a.rgb.size(); ++i)
        same += a.rgb[i] == b.rgb[i];
    return static_cast<double>(same) / a.rgb.size();
}

Picture read_picture(const std::string& png_path) {
    // A picture of two grey colours decodes as a bitmap: ppmtoppm makes every kind a pixmap.
    return read_ppm_command("pngtopnm '" + png_path + "' 2>/dev/null | ppmtoppm 2>/dev/null");
}

Picture read_ppm_command(const std::string& command) {
    Picture pic;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return pic;
    int maxval = 0;
    // The fgetc takes exactly the one whitespace byte after the maximum; a trailing space in the
    // format would also swallow first samples that look like whitespace.
    if (std::fscanf(p, "P6 %d %d %d", &pic.width, &pic.height, &maxval) == 3 &&
        std::fgetc(p) != EOF && pic.width > 0 && pic.height > 0) {
        pic.rgb.resize(static_cast<size_t>(pic.width) * pic.height);
        // Samples of any depth, as netpbm writes a picture of few greys (four greys: a maximum
        // of 15), scaled to eight bits.
        auto sample = [&]() {
            int v = std::fgetc(p);
            // Above 255 a sample takes two bytes, high byte first.
            if (maxval > 255 && v != EOF) {
                int low = std::fgetc(p);
                v = low == EOF ? EOF : v << 8 | low;
            }
            // Half the maximum is added to round to nearest: 7 of 15 gives (1785 + 7) / 15 = 119.
            return v == EOF || maxval <= 0 ? EOF : (v * 255 + maxval / 2) / maxval;
        };
        for (uint32_t& px : pic.rgb) {
            int r = sample(), g = sample(), b = sample();
            if (r == EOF || g == EOF || b == EOF) {
                // Width and height keep their values after a short read, so test empty() before
                // calling at().
                pic.rgb.clear();
                break;
            }
            px = static_cast<uint32_t>(r << 16 | g << 8 | b);
        }
    }
    pclose(p);
    return pic;
}

uint32_t ega_rgb(int index) {
    static constexpr uint32_t kEga[16] = {
        0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
        0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
    };
    // The mask keeps the low four bits, so 17 reads entry 1.
    return kEga[index & 0x0F];
}

} // namespace testing_support
