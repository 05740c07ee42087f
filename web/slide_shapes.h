// A slide's shapes for the sharp page: the lines and fills it puts on the page's screen, read
// once by lumiweb and packed, so that the page takes them into its typed arrays without reading
// the slide's records itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace web {

// The colour a shape is drawn in when the slide drew it before naming one: the colour the
// slide before it left on the screen.
inline constexpr int32_t kColourBefore = -1;

// What a slide puts on a screen of width x height pixels, as the page's reader has it: lines
// between slide points, in the slide's own units (the page maps them to the screen's pixels for
// its pixels, and finer for its sharp picture, where the slide's precision shows), and fills of
// up to 10 screen points, each in a screen colour (the 16 VGA colours, or with `cad_palette` the
// 256 of the CAD index) or kColourBefore.
struct SlideShapes {
    // Runs in the order drawn: a run of `count` lines, or one fill of `count` points.
    struct Run {
        bool fill = false;
        int32_t colour = kColourBefore;
        int32_t count = 0;
    };
    std::vector<Run> runs;
    std::vector<int32_t> x1, y1, dx,
        dy; // the lines in slide units, ends as the first end and the step to the other
    std::vector<int32_t> points;          // the fills' points in screen pixels, x then y
    int32_t colour_after = kColourBefore; // the colour the slide leaves
    int32_t high_x = 0, high_y = 0;       // the slide's extents, which map its units
};

SlideShapes slide_shapes(std::string_view slide, int width, int height, bool cad_palette);

// The shapes as the page unpacks them (zlib): a head of twelve little-endian int32 (the colour
// after; the numbers of runs, lines and points; the slide's extents; the width in bytes, 1, 2 or
// 4, of each of the six number lists), then the lists (runs as fill, colour, count; then x1, y1,
// dx, dy, points), each number a little-endian two's complement of its list's width, and each list
// as planes, the lowest byte of every number first: the bytes that are alike lie together, which is
// what zlib packs well. The lines of each run are in order of x1, each x1 given as the step from
// the x1 before it.
std::string packed_shapes(const SlideShapes& shapes);

// The packed shapes of a slide of 16 KB or more, for the sharp page in place of its bytes; empty
// for a smaller slide, which the page reads itself.
std::string sharp_shapes(std::string_view slide, int width, int height, bool cad_palette);

} // namespace web
