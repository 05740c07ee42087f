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

Coats in_two_coats(const Canvas& canvas) {
    Coats coats{Canvas(canvas.width(), canvas.height()), Canvas(canvas.width(), canvas.height())};
    struct Run {
        int x1, x2, colour;
    };
    // How far back along a row a span looks for a run of its colour: far enough for the
    // alternations of a dither, near enough to keep a row's cost linear.
    constexpr size_t kReach = 48;
    std::vector<Run> runs;
    // The fewest bytes of fills for the row's first i runs of a stretch, and where the last span
    // begins.
    std::vector<int> fewest;
    std::vector<size_t> begins;
    // A run alone, and a span, are a fill of three vertices (a row is a flat triangle).
    constexpr int kRunBytes = 30, kSpanBytes = 30;
    for (int y = 0; y < canvas.height(); ++y) {
        runs.clear();
        for (int x = 0; x < canvas.width();) {
            const int c = canvas.at(x, y), start = x;
            while (x < canvas.width() && canvas.at(x, y) == c)
                ++x;
            runs.push_back(Run{start, x - 1, c});
        }
        // Stretches of painted runs: a span never covers a pixel left unpainted.
        for (size_t s = 0; s < runs.size();) {
            if (runs[s].colour == Canvas::kEmpty) {
                ++s;
                continue;
            }
            size_t e = s;
            while (e < runs.size() && runs[e].colour != Canvas::kEmpty)
                ++e;
            fewest.assign(e - s + 1, 0);
            begins.assign(e - s + 1, 0);
            for (size_t b = s; b < e; ++b) {
                // The run alone, or a span from an earlier run of its colour with the runs of
                // other colours between painted on it.
                int best = fewest[b - s] + kRunBytes;
                size_t from = b;
                int others = 0;
                for (size_t a = b; a-- > s && b - a <= kReach;) {
                    if (runs[a].colour != runs[b].colour) {
                        others += kRunBytes;
                        continue;
                    }
                    if (fewest[a - s] + kSpanBytes + others < best) {
                        best = fewest[a - s] + kSpanBytes + others;
                        from = a;
                    }
                }
                fewest[b - s + 1] = best;
                begins[b - s + 1] = from;
            }
            for (size_t b = e; b > s;) {
                const size_t a = begins[b - s];
                const Run& last = runs[b - 1];
                for (int x = runs[a].x1; x <= last.x2; ++x)
                    coats.under.set(x, y, last.colour);
                for (size_t i = a + 1; i + 1 < b; ++i)
                    if (runs[i].colour != last.colour)
                        for (int x = runs[i].x1; x <= runs[i].x2; ++x)
                            coats.over.set(x, y, runs[i].colour);
                b = a;
            }
            s = e;
        }
    }
    return coats;
}

// A row, a column or a pixel is a flat triangle: three vertices are the fewest a fill may have
// for AutoCAD and the other readers of slides (netpbm's sldtoppm refuses fewer).
int vertices_of(const Block& b) {
    return b.x1 == b.x2 || b.y1 == b.y2 ? 3 : 4;
}

int slide_units_per_pixel(const Canvas& canvas) {
    const int most = std::max(canvas.width(), canvas.height()) - 1;
    return std::clamp(32767 / std::max(most, 1), 1, kMostSlideUnitsPerPixel);
}

namespace {

// A fill's bytes: its start record, a record a vertex and its end record, six bytes each.
size_t bytes_of(const std::vector<Block>& blocks) {
    size_t n = 0;
    for (const Block& b : blocks)
        n += 6 * (static_cast<size_t>(vertices_of(b)) + 2);
    return n;
}

// Each colour's blocks together, so that one colour record opens each run of them; each group
// in the splitter's order (a counting sort: colours are slide colour numbers).
std::vector<Block> by_colour(const std::vector<Block>& split) {
    std::vector<size_t> start(257, 0);
    for (const Block& b : split)
        ++start[static_cast<size_t>(b.colour & 0xFF) + 1];
    for (size_t c = 1; c < start.size(); ++c)
        start[c] += start[c - 1];
    std::vector<Block> blocks(split.size());
    for (const Block& b : split)
        blocks[start[static_cast<size_t>(b.colour & 0xFF)]++] = b;
    return blocks;
}

// The pixels a piece covers when it is a rectangle whose sides lie between pixels (its corners
// `k` units a pixel, on pixels' centres): it is kept as they are, which every output draws
// exact.
bool pixels_of(const std::vector<std::pair<int16_t, int16_t>>& v, int k, int top, int colour,
               Block& block) {
    if (v.size() != 4) return false;
    int16_t x1 = v[0].first, x2 = v[0].first, y1 = v[0].second, y2 = v[0].second;
    for (const auto& [x, y] : v) {
        x1 = std::min(x1, x), x2 = std::max(x2, x);
        y1 = std::min(y1, y), y2 = std::max(y2, y);
    }
    for (const auto& [x, y] : v)
        if ((x != x1 && x != x2) || (y != y1 && y != y2)) return false;
    block = {x1 / k, top - y2 / k, x2 / k - 1, top - y1 / k - 1, colour};
    return block.x1 <= block.x2 && block.y1 <= block.y2;
}

// Moves a vertex of the piece one unit along a side of it that is level, outwards, where one
// is: a piece of level top and bottom stays convex so; else the first vertex, which leaves a
// piece of few units convex or nearly.
void nudged(std::vector<std::pair<int16_t, int16_t>>& v) {
    const size_t n = v.size();
    for (size_t i = 0; i < n; ++i) {
        auto& a = v[i];
        const auto& b = v[(i + 1) % n];
        if (a.second != b.second || a.first == b.first) continue;
        const int step = a.first < b.first ? -1 : 1;
        if (a.first + step > -32768 && a.first + step < 32767) {
            a.first = static_cast<int16_t>(a.first + step);
            return;
        }
    }
    v[0].first = static_cast<int16_t>(v[0].first > 0 ? v[0].first - 1 : v[0].first + 1);
}

} // namespace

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
    // The blocks in the order they are drawn: the canvas's own, or its under coat's and then its
    // over coat's when they take fewer bytes (a flat drawing's rows often do not). Coats pay only
    // where rows alternate in short runs, as a dithered photograph's do: where the fills take
    // more than a byte a pixel. A drawing of fewer is not worth the time of painting them.
    std::vector<Block> blocks = by_colour(split_into_blocks(canvas));
    if (bytes_of(blocks) > static_cast<size_t>(canvas.width()) * canvas.height()) {
        const Coats coats = in_two_coats(canvas);
        std::vector<Block> under = by_colour(split_into_blocks(coats.under)),
                           over = by_colour(split_into_blocks(coats.over));
        if (bytes_of(under) + bytes_of(over) < bytes_of(blocks)) {
            blocks = std::move(under);
            blocks.insert(blocks.end(), over.begin(), over.end());
        }
    }
    // Every block a fill, however narrow: the sharp outputs draw a fill over the area of its
    // pixels at any size, where a vector would become a hairline.
    const int top = canvas.height() - 1;
    std::vector<std::pair<int16_t, int16_t>> vertices;
    auto block_fill = [&](const Block& b) {
        colour(b.colour);
        auto x1 = static_cast<int16_t>(b.x1 * k), x2 = static_cast<int16_t>(b.x2 * k);
        auto y1 = static_cast<int16_t>((top - b.y1) * k),
             y2 = static_cast<int16_t>((top - b.y2) * k);
        if (vertices_of(b) == 3)
            vertices = {{x1, y1}, {x2, y2}, {x2, y2}};
        else
            vertices = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
        s.fill(vertices);
    };
    for (const Block& b : blocks)
        block_fill(b);
    // Lines at the slide's own precision, a point v of the screen at v slide units' pixels:
    // the player, which takes x * max_x / high_x, puts it in the pixel it is in, and the sharp
    // outputs where it is.
    auto unit = [k](double v, int high) {
        return static_cast<int16_t>(std::clamp(std::lround(v * k), 0L, static_cast<long>(high)));
    };
    auto line = [&](const Line& l) {
        colour(l.colour);
        s.vector(unit(l.from.x, high_x), static_cast<int16_t>(high_y - unit(l.from.y, high_y)),
                 unit(l.to.x, high_x), static_cast<int16_t>(high_y - unit(l.to.y, high_y)));
    };
    // A region's pieces at the slide's own precision too, reaching a pixel past the extents to
    // the right and at the top (the screen's last pixels end there; players clip the rest);
    // never below 0, which readers take for a fill's end. A fill whose vertices all lie on
    // pixels' centres is one of pixels to the renderers, which cover the area of its pixels: a
    // piece that would be so has one vertex moved by a unit, along its side, to be drawn exact.
    auto region_x = [k, high_x](double v) {
        return static_cast<int16_t>(
            std::clamp(std::lround(v * k), 0L, std::min(high_x + k + 0L, 32767L)));
    };
    auto region_y = [k, high_y](double v) {
        return static_cast<int16_t>(high_y - std::clamp(std::lround(v * k),
                                                        std::max(-k + 0L, high_y - 32767L),
                                                        static_cast<long>(high_y)));
    };
    size_t drawn = 0;
    Block block{};
    for (const Region& r : canvas.regions()) {
        for (; drawn < r.lines_before && drawn < canvas.lines().size(); ++drawn)
            line(canvas.lines()[drawn]);
        colour(r.colour);
        for (const Ring& piece : r.pieces) {
            vertices.clear();
            bool on_pixels = true;
            for (const Point& p : piece) {
                const int16_t x = region_x(p.x), y = region_y(p.y);
                on_pixels &= x % k == 0 && y % k == 0;
                vertices.push_back({x, y});
            }
            if (on_pixels && k > 1 && pixels_of(vertices, k, top, r.colour, block)) {
                block_fill(block);
                continue;
            }
            if (on_pixels && k > 1) nudged(vertices);
            s.fill(vertices);
        }
    }
    for (; drawn < canvas.lines().size(); ++drawn)
        line(canvas.lines()[drawn]);
    return s.end();
}

} // namespace importer
