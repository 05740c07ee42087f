// Rectangles from runs: a run open in the row above that the row below repeats grows downwards,
// so flat areas become few fills and every pixel is in exactly one.
#include "importer/fill_splitter.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace importer {

std::vector<Block> split_into_blocks(const Canvas& canvas) {
    std::vector<Block> done;
    // Blocks still growing, by their run (left, right, colour).
    std::map<std::tuple<int, int, int>, Block> open;
    for (int y = 0; y <= canvas.height(); ++y) {
        std::map<std::tuple<int, int, int>, Block> next;
        int x = 0;
        while (y < canvas.height() && x < canvas.width()) {
            int c = canvas.at(x, y);
            int start = x;
            while (x < canvas.width() && canvas.at(x, y) == c)
                ++x;
            if (c == Canvas::kEmpty) continue;
            auto key = std::make_tuple(start, x - 1, c);
            auto found = open.find(key);
            if (found != open.end()) {
                Block b = found->second;
                b.y2 = y;
                next.emplace(key, b);
                open.erase(found);
            } else {
                next.emplace(key, Block{start, y, x - 1, y, c});
            }
        }
        for (const auto& [key, b] : open)
            done.push_back(b);
        open = std::move(next);
    }
    // Drawn top to bottom, left to right.
    std::sort(done.begin(), done.end(), [](const Block& a, const Block& b) {
        return std::tie(a.y1, a.x1) < std::tie(b.y1, b.x1);
    });
    return done;
}

tools::SldBytes slide_of(const Canvas& canvas) {
    tools::SldBytes s;
    const int16_t top = canvas.height() - 1;
    s.header(canvas.width() - 1, top);
    int current = -1;
    auto colour = [&](int c) {
        if (c == current) return;
        s.colour(static_cast<uint8_t>(c));
        current = c;
    };
    // Each colour's blocks together, so that a colour record opens each run of them.
    std::vector<Block> blocks = split_into_blocks(canvas);
    std::stable_sort(blocks.begin(), blocks.end(),
                     [](const Block& a, const Block& b) { return a.colour < b.colour; });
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
