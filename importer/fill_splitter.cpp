// Rectangles from runs: a run open in the row above that the row below repeats grows downwards,
// so flat areas become few fills and every pixel is in exactly one.
#include "importer/fill_splitter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace importer {

std::vector<Block> split_into_blocks(const Canvas& canvas) {
    // Blocks in the order they open, top to bottom and left to right; each row's runs, in order,
    // are matched against the runs of the row above that are still growing.
    std::vector<Block> blocks;
    std::vector<size_t> open, next;
    for (int y = 0; y < canvas.height(); ++y) {
        next.clear();
        size_t above = 0;
        int x = 0;
        while (x < canvas.width()) {
            int c = canvas.at(x, y);
            int start = x;
            while (x < canvas.width() && canvas.at(x, y) == c)
                ++x;
            if (c == Canvas::kEmpty) continue;
            while (above < open.size() && blocks[open[above]].x1 < start)
                ++above;
            if (above < open.size()) {
                Block& b = blocks[open[above]];
                if (b.x1 == start && b.x2 == x - 1 && b.colour == c) {
                    b.y2 = y;
                    next.push_back(open[above++]);
                    continue;
                }
            }
            next.push_back(blocks.size());
            blocks.push_back(Block{start, y, x - 1, y, c});
        }
        open.swap(next);
    }
    return blocks;
}

int slide_units_per_pixel(const Canvas& canvas) {
    const int most = std::max(canvas.width(), canvas.height()) - 1;
    return std::clamp(32767 / std::max(most, 1), 1, kMostSlideUnitsPerPixel);
}

tools::SldBytes slide_of(const Canvas& canvas) {
    tools::SldBytes s;
    // Pixel p's centre is slide unit p * kSlideUnitsPerPixel, so that the player, which takes
    // x * max_x / high_x, puts every block on exactly its pixels.
    const int k = slide_units_per_pixel(canvas);
    const int high_x = (canvas.width() - 1) * k, high_y = (canvas.height() - 1) * k;
    s.header(static_cast<int16_t>(high_x), static_cast<int16_t>(high_y));
    int current = -1;
    auto colour = [&](int c) {
        if (c == current) return;
        s.colour(static_cast<uint8_t>(c));
        current = c;
    };
    // Each colour's blocks together, so that a colour record opens each run of them.
    std::vector<Block> blocks;
    {
        // Grouped by colour, each group in the splitter's order (a counting sort: colours are
        // slide colour numbers).
        std::vector<Block> split = split_into_blocks(canvas);
        std::vector<size_t> start(257, 0);
        for (const Block& b : split)
            ++start[static_cast<size_t>(b.colour & 0xFF) + 1];
        for (size_t c = 1; c < start.size(); ++c)
            start[c] += start[c - 1];
        blocks.resize(split.size());
        for (const Block& b : split)
            blocks[start[static_cast<size_t>(b.colour & 0xFF)]++] = b;
    }
    // Every block a fill, however narrow: the sharp outputs draw a fill over the area of its
    // pixels at any size, where a vector would become a hairline.
    const int top = canvas.height() - 1;
    for (const Block& b : blocks) {
        colour(b.colour);
        auto x1 = static_cast<int16_t>(b.x1 * k), x2 = static_cast<int16_t>(b.x2 * k);
        auto y1 = static_cast<int16_t>((top - b.y1) * k),
             y2 = static_cast<int16_t>((top - b.y2) * k);
        s.fill({{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}});
    }
    // Lines at the slide's own precision, a point v of the screen at v slide units' pixels:
    // the player, which takes x * max_x / high_x, puts it in the pixel it is in, and the sharp
    // outputs where it is.
    auto unit = [k](double v, int high) {
        return static_cast<int16_t>(std::clamp(std::lround(v * k), 0L, static_cast<long>(high)));
    };
    for (const Line& l : canvas.lines()) {
        colour(l.colour);
        s.vector(unit(l.from.x, high_x), static_cast<int16_t>(high_y - unit(l.from.y, high_y)),
                 unit(l.to.x, high_x), static_cast<int16_t>(high_y - unit(l.to.y, high_y)));
    }
    return s.end();
}

} // namespace importer
