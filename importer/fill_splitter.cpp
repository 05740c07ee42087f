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
    for (int y = 0; y < Canvas::kHeight; ++y) {
        next.clear();
        size_t above = 0;
        int x = 0;
        while (x < Canvas::kWidth) {
            int c = canvas.at(x, y);
            int start = x;
            while (x < Canvas::kWidth && canvas.at(x, y) == c)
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
    const int16_t top = Canvas::kHeight - 1;
    s.header(Canvas::kWidth - 1, top);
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
    // A vector covers the pixels of a row or a column from end to end, as a fill does; a narrow
    // block is a few of them, in offset records (5 bytes) near the last point, where its fill
    // would take 36 bytes. This keeps pictures' slides, whose blocks are mostly small, small.
    int last_x = 0, last_y = 0;
    auto near = [&](int x, int y) {
        return std::abs(x - last_x) <= 127 && std::abs(y - last_y) <= 127;
    };
    auto line_cost = [&](int fx, int fy, int tx, int ty) {
        return near(fx, fy) && near(tx, ty) ? 5 : 8;
    };
    auto line = [&](int fx, int fy, int tx, int ty) {
        if (near(fx, fy) && near(tx, ty))
            s.offset_vector(static_cast<int8_t>(fx - last_x), static_cast<int8_t>(fy - last_y),
                            static_cast<int8_t>(tx - last_x), static_cast<int8_t>(ty - last_y));
        else
            s.vector(static_cast<int16_t>(fx), static_cast<int16_t>(fy), static_cast<int16_t>(tx),
                     static_cast<int16_t>(ty));
        last_x = fx;
        last_y = fy;
    };
    constexpr int kFillBytes = 36;
    for (const Block& b : blocks) {
        colour(b.colour);
        const int x1 = b.x1, x2 = b.x2, y1 = top - b.y1, y2 = top - b.y2;
        const bool rows = x2 - x1 >= b.y2 - b.y1;
        const int count = rows ? b.y2 - b.y1 + 1 : x2 - x1 + 1;
        int cost = 0;
        // Counted from where the last record leaves the point: each line starts near the last.
        if (count * 5 < kFillBytes) {
            int saved_x = last_x, saved_y = last_y;
            for (int k = 0; k < count && cost < kFillBytes; ++k) {
                int fx = rows ? x1 : x1 + k, fy = rows ? y1 - k : y1;
                cost += line_cost(fx, fy, rows ? x2 : fx, rows ? fy : y2);
                last_x = fx;
                last_y = fy;
            }
            last_x = saved_x;
            last_y = saved_y;
        }
        if (count * 5 < kFillBytes && cost < kFillBytes) {
            for (int k = 0; k < count; ++k) {
                int fx = rows ? x1 : x1 + k, fy = rows ? y1 - k : y1;
                line(fx, fy, rows ? x2 : fx, rows ? fy : y2);
            }
            continue;
        }
        auto sx1 = static_cast<int16_t>(x1), sx2 = static_cast<int16_t>(x2);
        auto sy1 = static_cast<int16_t>(y1), sy2 = static_cast<int16_t>(y2);
        s.fill({{sx1, sy1}, {sx2, sy1}, {sx2, sy2}, {sx1, sy2}});
    }
    auto cell = [](double v, int limit) {
        return static_cast<int16_t>(std::clamp(static_cast<int>(std::floor(v)), 0, limit - 1));
    };
    for (const Line& l : canvas.lines()) {
        colour(l.colour);
        s.vector(cell(l.from.x, Canvas::kWidth),
                 static_cast<int16_t>(top - cell(l.from.y, Canvas::kHeight)),
                 cell(l.to.x, Canvas::kWidth),
                 static_cast<int16_t>(top - cell(l.to.y, Canvas::kHeight)));
    }
    return s.end();
}

} // namespace importer
