// A slide's shapes read with the slide walker, mapped to the page's screen and packed by zlib.
#include "web/slide_shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <zlib.h>

#include "core/slide_walk.h"
#include "web/web_internal.h"

namespace web {

namespace {

// Slides smaller than this go into the page as their bytes: the page reads them at once.
constexpr size_t kSmallestPacked = 16 * 1024;

// The page's reader, record for record: the lines in the slide's units, which the page maps
// itself; fills' points to screen pixels in doubles truncated, as the player maps them; nothing
// kept when the slide has no extent, and each shape in the colour the slide last named.
struct ShapeKeeper {
    SlideShapes& out;
    int max_x, max_y;
    bool cad_palette;
    int high_x = 0, high_y = 0;
    int32_t current = kColourBefore; // the colour the slide last named

    void extents(int16_t x, int16_t y) {
        high_x = out.high_x = x;
        high_y = out.high_y = y;
    }
    bool drawable() const { return high_x != 0 && high_y != 0; }
    int32_t screen_x(int16_t v) const {
        return static_cast<int32_t>(std::trunc(static_cast<double>(v) * max_x / high_x));
    }
    int32_t screen_y(int16_t v) const {
        return static_cast<int32_t>(std::trunc(max_y - static_cast<double>(v) * max_y / high_y));
    }
    SlideShapes::Run& run(bool fill) {
        if (fill || out.runs.empty() || out.runs.back().fill || out.runs.back().colour != current)
            out.runs.push_back({fill, current, 0});
        return out.runs.back();
    }
    void vector(core::SlidePoint from, core::SlidePoint to) {
        if (!drawable()) return;
        out.x1.push_back(from.x);
        out.y1.push_back(from.y);
        out.dx.push_back(to.x - from.x);
        out.dy.push_back(to.y - from.y);
        ++run(false).count;
    }
    void colour(int number) {
        current = core::screen_colour(number, cad_palette ? 255 : 15);
        out.colour_after = current;
    }
    void fill(const core::SlidePoint* points, int n) {
        if (!drawable()) return;
        for (int i = 0; i < n; ++i) {
            out.points.push_back(screen_x(points[i].x));
            out.points.push_back(screen_y(points[i].y));
        }
        run(true).count = n;
    }
};

// The fewest bytes (1, 2 or 4) that hold every number of the list as two's complement.
int32_t width_of(const std::vector<int32_t>& numbers) {
    int32_t width = 1;
    for (const int32_t n : numbers)
        if (n < -32768 || n > 32767)
            return 4;
        else if (n < -128 || n > 127)
            width = 2;
    return width;
}

void put_i32(std::string& out, int32_t n) {
    const auto u = static_cast<uint32_t>(n);
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>(u >> shift & 0xFF);
}

// The lines as packed: each run's in order of their first ends' x (lines of one colour light the
// same pixels in any order), and that x as the step from the line before, which is small once
// they are in order: a million random short vectors of 4,000 units across then pack to about 26
// bits a line in place of 37.
struct PackedLines {
    std::vector<int32_t> x1, y1, dx, dy;
};

PackedLines packed_lines(const SlideShapes& shapes) {
    const size_t n = shapes.x1.size();
    std::vector<uint32_t> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = static_cast<uint32_t>(i);
    size_t first = 0;
    for (const SlideShapes::Run& r : shapes.runs) {
        if (r.fill) continue;
        const size_t last = std::min(n, first + static_cast<size_t>(r.count));
        std::stable_sort(order.begin() + static_cast<std::ptrdiff_t>(first),
                         order.begin() + static_cast<std::ptrdiff_t>(last),
                         [&](uint32_t a, uint32_t b) { return shapes.x1[a] < shapes.x1[b]; });
        first = last;
    }
    PackedLines out;
    for (std::vector<int32_t>* list : {&out.x1, &out.y1, &out.dx, &out.dy})
        list->reserve(n);
    int32_t x_before = 0;
    for (const uint32_t i : order) {
        out.x1.push_back(shapes.x1[i] - x_before);
        x_before = shapes.x1[i];
        out.y1.push_back(shapes.y1[i]);
        out.dx.push_back(shapes.dx[i]);
        out.dy.push_back(shapes.dy[i]);
    }
    return out;
}

// The list's numbers as planes: the lowest byte of each, then the next, up to its width.
void put_planes(std::string& out, const std::vector<int32_t>& numbers, int32_t width) {
    const size_t from = out.size(), n = numbers.size();
    out.resize(from + n * static_cast<size_t>(width));
    char* to = out.data() + from;
    for (int32_t plane = 0; plane < width; ++plane)
        for (size_t i = 0; i < n; ++i)
            *to++ = static_cast<char>(static_cast<uint32_t>(numbers[i]) >> (8 * plane) & 0xFF);
}

} // namespace

SlideShapes slide_shapes(std::string_view slide, int width, int height, bool cad_palette) {
    SlideShapes shapes;
    // A vector is 8 bytes of the slide, the most of any large one.
    shapes.x1.reserve(slide.size() / 8);
    shapes.y1.reserve(slide.size() / 8);
    shapes.dx.reserve(slide.size() / 8);
    shapes.dy.reserve(slide.size() / 8);
    FILE* f = stream_over(slide);
    if (!f) return shapes;
    ShapeKeeper keeper{shapes, width - 1, height - 1, cad_palette};
    core::walk_slide(f, keeper);
    std::fclose(f);
    return shapes;
}

std::string packed_shapes(const SlideShapes& shapes) {
    std::vector<int32_t> runs;
    runs.reserve(shapes.runs.size() * 3);
    for (const SlideShapes::Run& r : shapes.runs) {
        runs.push_back(r.fill ? 1 : 0);
        runs.push_back(r.colour);
        runs.push_back(r.count);
    }
    const PackedLines lines = packed_lines(shapes);
    const std::vector<int32_t>* lists[] = {&runs,     &lines.x1, &lines.y1,
                                           &lines.dx, &lines.dy, &shapes.points};
    std::string bytes;
    size_t size = 48;
    for (const auto* list : lists)
        size += list->size() * 4;
    bytes.reserve(size);
    put_i32(bytes, shapes.colour_after);
    put_i32(bytes, static_cast<int32_t>(shapes.runs.size()));
    put_i32(bytes, static_cast<int32_t>(shapes.x1.size()));
    put_i32(bytes, static_cast<int32_t>(shapes.points.size() / 2));
    put_i32(bytes, shapes.high_x);
    put_i32(bytes, shapes.high_y);
    int32_t widths[6];
    for (int i = 0; i < 6; ++i)
        put_i32(bytes, widths[i] = width_of(*lists[i]));
    for (int i = 0; i < 6; ++i)
        put_planes(bytes, *lists[i], widths[i]);
    // Z_FILTERED: a million random short vectors pack to 3.43 MB against 3.57 MB at the default
    // strategy, and the browser unpacks them a fifth faster (fewer matches to copy).
    return zlib_packed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), Z_FILTERED);
}

std::string sharp_shapes(std::string_view slide, int width, int height, bool cad_palette) {
    if (slide.size() < kSmallestPacked) return {};
    return packed_shapes(slide_shapes(slide, width, height, cad_palette));
}

} // namespace web
