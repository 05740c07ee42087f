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

tools::SldBytes slide_of(const Canvas& canvas) {
    tools::SldBytes s;
    const auto top = static_cast<int16_t>(canvas.height() - 1);
    s.header(static_cast<int16_t>(canvas.width() - 1), top);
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
    for (const Block& b : blocks) {
        colour(b.colour);
        auto x1 = static_cast<int16_t>(b.x1), x2 = static_cast<int16_t>(b.x2);
        auto y1 = static_cast<int16_t>(top - b.y1), y2 = static_cast<int16_t>(top - b.y2);
        s.fill({{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}});
    }
    auto cell = [](double v, int limit) {
        return static_cast<int16_t>(std::clamp(static_cast<int>(std::floor(v)), 0, limit - 1));
    };
    for (const Line& l : canvas.lines()) {
        colour(l.colour);
        s.vector(cell(l.from.x, canvas.width()),
                 static_cast<int16_t>(top - cell(l.from.y, canvas.height())),
                 cell(l.to.x, canvas.width()),
                 static_cast<int16_t>(top - cell(l.to.y, canvas.height())));
    }
    return s.end();
}

} // namespace importer
