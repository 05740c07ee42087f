// The software graphics library: lines, fills, text and images on the framebuffer, clipped at
// the screen edges whatever the coordinates.
#include "platform/graphics/bgi.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/graphics/adapters.h"
#include "platform/graphics/cad_palette.h"
#include "platform/graphics/drawn_vectors.h"
#include "platform/graphics/font8x8.h"
#include "platform/host/host.h"
#include "platform/mouse/mouse_driver.h"

namespace platform::graphics {

namespace {

struct State {
    Framebuffer fb;
    bool on = false;
    bool ever_started = false;
    int result = grOk;
    int max_colour = 15;
    int mode = 0;
    int colour = 15;
    int fill_colour = 15;
    int write_mode = CopyPut;
    int line_style = SolidLine;
    unsigned line_pattern = 0xFFFF;
    int thickness = kNormalWidth;
    int cx = 0;
    int cy = 0;
    int justify_h = LeftText;
    int justify_v = TopText;
    int text_size = 1;
    int failing_driver = -1;
    // The texts inside each saved image, at their places in it: an image holds pixels only, and
    // a box drawn over labels and taken away again (a help box) brings them back with its pixels.
    std::unordered_map<const void*, std::vector<TextLabel>> image_labels;
    // k * width for every k from 1 - height to height - 1: the offset of the row k rows on, which
    // a long flat line looks up for each pixel rather than multiplies.
    std::vector<long> row_offsets;
};

// Each thread that draws has a screen and state of its own: the programs draw on their one
// thread, and lumiweb draws slides ahead on several at once, each into its own screen.
thread_local State g;

// Colour indices as the framebuffer holds them: in a two-colour mode any non-zero colour is
// the foreground, so the colours the show picks there stay visible.
uint8_t stored(int colour) {
    if (g.max_colour == 1) return colour != 0 ? 1 : 0;
    return static_cast<uint8_t>(colour & g.max_colour);
}

// What the screen shows as vectors, kept for a display that draws them sharp.
thread_local bool g_keeping = false;
thread_local DrawnVectors g_vectors;
// Shapes kept at most: past it the pixels are the picture, as memory is not without end.
constexpr size_t kMostKeptShapes = 4'000'000;

// Where the points of the next line or polygon lie, when its drawing said.
constexpr int kMostFinePoints = 16;
thread_local int g_fine_count = 0;
thread_local DrawnVectors::FinePoint g_fine_points[kMostFinePoints];

void forget_vectors() {
    g_vectors.shapes.clear();
    g_vectors.points.clear();
    g_vectors.fine.clear();
    g_vectors.complete = true;
}

// Something no shape stands for is on the screen now.
void not_vectors() {
    if (!g_keeping || !g_vectors.complete) return;
    g_vectors.complete = false;
    g_vectors.shapes.clear();
    g_vectors.points.clear();
    g_vectors.fine.clear();
}

void keep_shape(const Point* points, int n, uint8_t colour, uint8_t fill) {
    if (!g_keeping || !g_vectors.complete) return;
    if (g_vectors.shapes.size() == kMostKeptShapes) {
        not_vectors();
        return;
    }
    // Only the next shape is said finely, by as many points as it has.
    const bool fine = g_fine_count == n;
    g_fine_count = 0;
    if (fine || !g_vectors.fine.empty()) {
        // The points kept before without fine places lie at their pixels' centres.
        auto centre = [](Point p) {
            return DrawnVectors::FinePoint{static_cast<float>(p.x + 0.5),
                                           static_cast<float>(p.y + 0.5)};
        };
        for (size_t i = g_vectors.fine.size(); i < g_vectors.points.size(); ++i)
            g_vectors.fine.push_back(centre(g_vectors.points[i]));
        for (int i = 0; i < n; ++i)
            g_vectors.fine.push_back(fine ? g_fine_points[i] : centre(points[i]));
    }
    g_vectors.shapes.push_back({static_cast<uint32_t>(g_vectors.points.size()),
                                static_cast<uint16_t>(n), colour, fill, fine});
    g_vectors.points.insert(g_vectors.points.end(), points, points + n);
}

// A line that a shape stands for: plain, solid, one pixel wide; anything else is only pixels.
[[gnu::noinline]] void keep_drawn_line(int x1, int y1, int x2, int y2) {
    if (g.write_mode != CopyPut || g.line_pattern != 0xFFFF || g.thickness != kNormalWidth) {
        g_fine_count = 0;
        not_vectors();
        return;
    }
    const Point ends[2] = {{x1, y1}, {x2, y2}};
    keep_shape(ends, 2, stored(g.colour), 0);
    g_fine_count = 0;
}

// Only a display that draws sharp keeps lines: the others pay one test a line.
inline void keep_line(int x1, int y1, int x2, int y2) {
    if (g_keeping) keep_drawn_line(x1, y1, x2, y2);
}

inline void plot(int x, int y, uint8_t c, int mode) {
    if (x < 0 || y < 0 || x >= g.fb.width || y >= g.fb.height) return;
    uint8_t& p = g.fb.pixels[static_cast<size_t>(y) * g.fb.width + x];
    switch (mode) {
    case XorPut:
        p ^= c;
        break;
    case OrPut:
        p |= c;
        break;
    case AndPut:
        p &= c;
        break;
    case NotPut:
        p = static_cast<uint8_t>(~c & g.max_colour);
        break;
    default:
        p = c;
        break;
    }
}

// Brings an end point that lies far outside the screen onto the border of a box around it, so
// that a line across the whole coordinate range costs no more than one across the screen.
bool clip_far_line(double& x1, double& y1, double& x2, double& y2) {
    const double lo = -8.0, hix = g.fb.width + 8.0, hiy = g.fb.height + 8.0;
    double t0 = 0, t1 = 1, dx = x2 - x1, dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - lo, hix - x1, y1 - lo, hiy - y1};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    double nx1 = x1 + t0 * dx, ny1 = y1 + t0 * dy;
    x2 = x1 + t1 * dx;
    y2 = y1 + t1 * dy;
    x1 = nx1;
    y1 = ny1;
    return true;
}

// Walks the pixels of a line from its first end point to its last along the major axis, with
// the midpoint rule for the minor one. The walks of solid_line_inside light the same pixels.
template <class Plot> void walk_line(int x1, int y1, int x2, int y2, Plot plot) {
    const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    if (dx >= dy) {
        int err = dx / 2;
        for (int i = 0; i <= dx; ++i, x1 += sx) {
            plot(x1, y1);
            err -= dy;
            if (err < 0) {
                y1 += sy;
                err += dx;
            }
        }
    } else {
        int err = dy / 2;
        for (int i = 0; i <= dy; ++i, y1 += sy) {
            plot(x1, y1);
            err -= dx;
            if (err < 0) {
                x1 += sx;
                err += dy;
            }
        }
    }
}

// One step of the error term: err less `across`; when that goes below zero, `length` more and
// the move is `both`, else `step`. Compilers turn the two choices into jumps, which mispredict
// on lines of random slope; on x86-64 they are conditional moves.
inline long step_error(int& err, int across, int length, long step, long both) {
#if defined(__x86_64__)
    int raised;
    long move = step;
    asm("sub %[across], %[err]\n\t"
        "lea (%q[err],%q[length]), %[raised]\n\t"
        "cmovs %[raised], %[err]\n\t"
        "cmovs %[both], %[move]"
        : [err] "+r"(err), [raised] "=&r"(raised), [move] "+r"(move)
        : [across] "r"(across), [length] "r"(length), [both] "r"(both)
        : "cc");
    return move;
#else
    err -= across;
    const int minor = err >> 31;
    err += length & minor;
    return step + ((both - step) & minor);
#endif
}

// The walk's pixels of a short line inside the screen, by its error term, from both ends at
// once: walked back from the last end with the error term starting at length - 1 - length / 2,
// a line lights the same pixels (see minor_steps), and the two walks, each half the line, are
// two chains the processor runs side by side.
void short_line_inside(uint8_t* first, uint8_t* last, int dx, int dy, int sx, int row, uint8_t c) {
    // Whether the line is flat or steep is a choice of values, not a branch: on the short lines
    // of CAD slides a branch is a coin toss the processor keeps losing.
    const bool flat = __builtin_expect_with_probability(dx >= dy, true, 0.5);
    const int major = flat ? sx : row, minor = flat ? row : sx;
    const int length = std::max(dx, dy), across = std::min(dx, dy);
    int err = length / 2, back_err = length - 1 - length / 2;
    const long step = major, both = major + minor;
    for (int i = 0; i <= length / 2; ++i) {
        *first = c;
        *last = c;
        first += step_error(err, across, length, step, both);
        last -= step_error(back_err, across, length, step, both);
    }
}

// Where the walk puts the pixels of a long line across its minor axis. After i steps along the
// major axis the error term has gone below zero floor((i * across + offset) / length) times,
// offset being length - 1 - length / 2 from the first end (and length / 2 from the last, the
// same pixels walked back). That sum in 16.48 fixed point, each part rounded up, is never short
// of the true one and never over it by the 1 / length that parts it from the next whole step
// (for lines under 65,536 pixels), so its whole part is the walk's count: each pixel comes from
// its own index, and the only chain from one to the next is one addition, where the error term
// waited on a subtraction and a choice. On the minus side the count is kept as 2^48 - 1 less
// the sum, whose whole part is minus the count, so one shift serves both directions.
struct MinorSteps {
    int64_t at, step;
};
constexpr int kFractionBits = 48;

// The minor steps from pixel `from` of the walk on, counted from that pixel's own `before`.
MinorSteps minor_steps(int length, int across, int offset, int from, int64_t before, bool minus) {
    const uint64_t unit = ((uint64_t{1} << kFractionBits) + static_cast<uint64_t>(length) - 1) /
                          static_cast<uint64_t>(length);
    const auto sum =
        static_cast<uint64_t>(offset) + static_cast<uint64_t>(from) * static_cast<uint64_t>(across);
    const auto at =
        static_cast<int64_t>(unit * sum - (static_cast<uint64_t>(before) << kFractionBits));
    const auto step = static_cast<int64_t>(unit * static_cast<uint64_t>(across));
    if (!minus) return {at, step};
    return {(int64_t{1} << kFractionBits) - 1 - at, -step};
}

// A line longer than it is high, from left to right: a pixel a column, in the row its count of
// minor steps gives. Four at a time, as the columns are next to each other.
void flat_line_inside(uint8_t* p, int length, MinorSteps m, uint8_t c) {
    const long* rows = g.row_offsets.data() + g.fb.height - 1;
    uint8_t* const end = p + length + 1;
    for (; end - p >= 4; p += 4)
        for (int j = 0; j < 4; ++j, m.at += m.step)
            p[j + rows[m.at >> kFractionBits]] = c;
    for (; p != end; ++p, m.at += m.step)
        p[rows[m.at >> kFractionBits]] = c;
}

// A line higher than it is long, from top to bottom: a pixel a row, in the column its count
// gives.
void steep_line_inside(uint8_t* p, int length, MinorSteps m, long row, uint8_t c) {
    for (int i = 0; i <= length; ++i, p += row, m.at += m.step)
        p[m.at >> kFractionBits] = c;
}

// Below this many pixels the walks from both ends cost less than the division that sets up the
// fixed-point steps.
constexpr int kLongLine = 24;

// The walk's pixels of a line in one colour that lie on the screen: long lines inside it, and
// with kClipped every line across its edges, whose part on the screen is found first, from the
// walk's steps, so that the loops check nothing either way.
template <bool kClipped>
[[gnu::noinline]] void solid_walk(int x1, int y1, int x2, int y2, uint8_t c) {
    const int w = g.fb.width;
    const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    const int length = std::max(dx, dy), across = std::min(dx, dy);
    // Walked from whichever end makes the major step plus one: the same pixels, as the offset
    // of the walk back says.
    const bool flat = dx >= dy;
    const bool back = flat ? x2 < x1 : y2 < y1;
    if (back) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const int offset = back ? length / 2 : length - 1 - length / 2;
    const bool minus = flat ? y2 < y1 : x2 < x1;
    int first = 0, last = length;
    int64_t before = 0;
    if (kClipped) {
        // Pixel i is at major + i, minor -/+ k(i), where k(i) = (i * across + offset) / length.
        const int major = flat ? x1 : y1, minor = flat ? y1 : x1;
        const int major_end = (flat ? w : g.fb.height) - 1;
        const int minor_end = (flat ? g.fb.height : w) - 1;
        first = std::max(0, -major);
        last = std::min(length, major_end - major);
        // The counts of minor steps that stay on the screen, and the pixels that take them.
        const int64_t fewest = minus ? minor - minor_end : -minor;
        const int64_t most = minus ? minor : minor_end - minor;
        if (most < 0) return;
        if (across == 0) {
            if (fewest > 0) return;
        } else {
            if (fewest > 0)
                first = static_cast<int>(
                    std::max<int64_t>(first, (fewest * length - offset + across - 1) / across));
            if (most < across)
                last = static_cast<int>(
                    std::min<int64_t>(last, ((most + 1) * length - offset - 1) / across));
        }
        if (first > last) return;
        before = (int64_t{first} * across + offset) / length;
        const int64_t at_major = major + first, at_minor = minus ? minor - before : minor + before;
        (flat ? x1 : y1) = static_cast<int>(at_major);
        (flat ? y1 : x1) = static_cast<int>(at_minor);
    }
    uint8_t* p = &g.fb.pixels[static_cast<size_t>(y1) * w + x1];
    const MinorSteps steps = minor_steps(length, across, offset, first, before, minus);
    if (flat)
        flat_line_inside(p, last - first, steps, c);
    else
        steep_line_inside(p, last - first, steps, w, c);
}

// The walk's pixels of a line whose ends are both on the screen, in one colour. Whether a short
// line is flat or steep is no branch: on a slide's random slopes it would be lost half the time.
[[gnu::always_inline]] inline void solid_line_inside(int x1, int y1, int x2, int y2, uint8_t c) {
    const int w = g.fb.width;
    const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    if (std::max(dx, dy) >= kLongLine) {
        solid_walk<false>(x1, y1, x2, y2, c);
        return;
    }
    short_line_inside(&g.fb.pixels[static_cast<size_t>(y1) * w + x1],
                      &g.fb.pixels[static_cast<size_t>(y2) * w + x2], dx, dy, x1 < x2 ? 1 : -1,
                      y1 < y2 ? w : -w, c);
}

// A line that crosses the screen's edges, or is patterned, or drawn in another mode: pixel by
// pixel, each checked. Kept out of thin_line so that the lines inside pay for none of it.
[[gnu::noinline]] void checked_line(int x1, int y1, int x2, int y2, uint8_t c) {
    // A line wholly to one side of the screen lights nothing.
    if ((x1 < 0 && x2 < 0) || (y1 < 0 && y2 < 0) || (x1 >= g.fb.width && x2 >= g.fb.width) ||
        (y1 >= g.fb.height && y2 >= g.fb.height))
        return;
    const int far_out = 4096;
    auto outside = [&](int x, int y) {
        return x < -far_out || y < -far_out || x > g.fb.width + far_out ||
               y > g.fb.height + far_out;
    };
    if (outside(x1, y1) || outside(x2, y2)) {
        double a = x1, b = y1, d = x2, e = y2;
        if (!clip_far_line(a, b, d, e)) return;
        x1 = static_cast<int>(std::lround(a));
        y1 = static_cast<int>(std::lround(b));
        x2 = static_cast<int>(std::lround(d));
        y2 = static_cast<int>(std::lround(e));
    }
    const bool patterned = g.line_pattern != 0xFFFF;
    if (!patterned && g.write_mode == CopyPut) {
        solid_walk<true>(x1, y1, x2, y2, c);
        return;
    }
    unsigned n = 0;
    walk_line(x1, y1, x2, y2, [&](int x, int y) {
        if (!patterned || (g.line_pattern & (0x8000u >> (n & 15)))) plot(x, y, c, g.write_mode);
        ++n;
    });
}

[[gnu::always_inline]] inline void thin_line(int x1, int y1, int x2, int y2, uint8_t c) {
    // Slides of a million vectors spend their time here: pointer walks, no checks. A negative
    // coordinate is a large unsigned one, so one comparison bounds each.
    const auto w = static_cast<unsigned>(g.fb.width), h = static_cast<unsigned>(g.fb.height);
    if (static_cast<unsigned>(x1) < w && static_cast<unsigned>(x2) < w &&
        static_cast<unsigned>(y1) < h && static_cast<unsigned>(y2) < h &&
        g.line_pattern == 0xFFFF && g.write_mode == CopyPut)
        solid_line_inside(x1, y1, x2, y2, c);
    else
        checked_line(x1, y1, x2, y2, c);
}

// Inlined, with thin_line and solid_line_inside, into line, line_to and fill_poly: a slide of a
// million short vectors pays for every call on the way to its few pixels. The long lines and
// checked_line stay out of line, so that the callers stay small.
// Thick lines are three pixels across: the line again on either side of it.
[[gnu::noinline]] void thick_line(int x1, int y1, int x2, int y2, uint8_t c) {
    thin_line(x1, y1, x2, y2, c);
    bool steep = std::abs(y2 - y1) > std::abs(x2 - x1);
    for (int offset : {-1, 1}) {
        if (steep)
            thin_line(x1 + offset, y1, x2 + offset, y2, c);
        else
            thin_line(x1, y1 + offset, x2, y2 + offset, c);
    }
}

[[gnu::always_inline]] inline void draw_line(int x1, int y1, int x2, int y2) {
    const uint8_t c = stored(g.colour);
    if (g.thickness == kThickWidth)
        thick_line(x1, y1, x2, y2, c);
    else
        thin_line(x1, y1, x2, y2, c);
    ++g.fb.generation;
}

void fill_span(int y, int x1, int x2, uint8_t c) {
    if (y < 0 || y >= g.fb.height) return;
    x1 = std::max(x1, 0);
    x2 = std::min(x2, g.fb.width - 1);
    if (x1 > x2) return;
    std::memset(&g.fb.pixels[static_cast<size_t>(y) * g.fb.width + x1], c,
                static_cast<size_t>(x2 - x1 + 1));
}

} // namespace

uint32_t ega_rgb(uint8_t index) {
    static constexpr uint32_t kEga[16] = {
        0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
        0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
    };
    return kEga[index & 0x0F];
}

uint32_t palette_rgb(const Framebuffer& fb, uint8_t index) {
    if (fb.two_colours) return index ? 0xFFFFFF : 0x000000;
    if (fb.cad_colours) return cad_rgb(index);
    return ega_rgb(index);
}

int palette_size(const Framebuffer& fb) {
    return fb.two_colours ? 2 : fb.cad_colours ? 256 : 16;
}

int register_driver(LinkedDriver driver) {
    if (static_cast<int>(driver) == g.failing_driver) {
        g.failing_driver = -1;
        g.result = grInvalidDriver;
        return grInvalidDriver;
    }
    return static_cast<int>(driver);
}

void fail_registration_for_testing(LinkedDriver driver) {
    g.failing_driver = static_cast<int>(driver);
}

namespace {

// The adapter's screen, blank; false (with the result set) when there is no such adapter.
bool set_up_screen(int& driver, int& mode) {
    // A program that needs one screen whatever the machine has names its driver and mode.
    auto adapter = driver == kDetect ? detect_adapter() : adapter_of(driver, mode);
    if (!adapter) {
        g.result = grNotDetected;
        driver = grNotDetected;
        return false;
    }
    if (adapter->width == 0 && !host().display_size(adapter->width, adapter->height)) {
        // Without a display of its own a native screen is VGA's size.
        adapter->width = 640;
        adapter->height = 480;
    }
    adapter->width = std::min(adapter->width, kLargestScreenSide);
    adapter->height = std::min(adapter->height, kLargestScreenSide);
    driver = adapter->driver;
    mode = adapter->mode;
    g.max_colour = adapter->max_colour;
    g.mode = adapter->mode;
    g.fb.width = adapter->width;
    g.fb.height = adapter->height;
    g.fb.two_colours = adapter->max_colour == 1;
    g.fb.cad_colours = adapter->max_colour == 255;
    g.fb.square_pixels = adapter->square_pixels;
    g.fb.pixels.assign(static_cast<size_t>(adapter->width) * adapter->height, 0);
    g.row_offsets.resize(static_cast<size_t>(std::max(0, 2 * adapter->height - 1)));
    for (int k = 1 - adapter->height; k < adapter->height; ++k)
        g.row_offsets[static_cast<size_t>(k + adapter->height - 1)] = long{k} * adapter->width;
    g.fb.labels.clear();
    forget_vectors();
    ++g.fb.generation;
    return true;
}

// A start sets the library's defaults, as a fresh initialisation did.
void start_with_defaults() {
    g.colour = g.fill_colour = g.max_colour;
    g.write_mode = CopyPut;
    g.line_style = SolidLine;
    g.line_pattern = 0xFFFF;
    g.thickness = kNormalWidth;
    g.cx = g.cy = 0;
    g.justify_h = LeftText;
    g.justify_v = TopText;
    g.text_size = 1;
    g.on = true;
    g.ever_started = true;
    g.result = grOk;
}

} // namespace

void init_graph(int& driver, int& mode, const char*) {
    if (!set_up_screen(driver, mode)) return;
    if (!host().start_graphics(g.fb)) {
        g.result = grNotDetected;
        return;
    }
    mouse::set_screen_limits(g.fb.width - 1, g.fb.height - 1);
    start_with_defaults();
}

bool init_graph_in_memory(int driver, int mode) {
    if (!set_up_screen(driver, mode)) return false;
    start_with_defaults();
    return true;
}

int graph_result() {
    int r = g.result;
    g.result = grOk;
    return r;
}

void close_graph() {
    if (!g.on) return;
    host().present();
    g.on = false;
    host().stop_graphics();
    mouse::set_screen_limits(79, 24);
}

bool graphics_on() {
    return g.on;
}

int get_max_x() {
    return g.fb.width - 1;
}
int get_max_y() {
    return g.fb.height - 1;
}
void get_aspect_ratio(int& x_aspect, int& y_aspect) {
    y_aspect = kAspectUnit;
    x_aspect = g.fb.square_pixels || g.fb.width <= 0
                   ? kAspectUnit
                   : static_cast<int>(int64_t{kAspectUnit} * 4 * g.fb.height / (3 * g.fb.width));
}

int get_max_color() {
    return g.max_colour;
}
int get_graph_mode() {
    return g.mode;
}

void keep_drawn_vectors(bool on) {
    g_keeping = on;
    forget_vectors();
}

const DrawnVectors& drawn_vectors() {
    return g_vectors;
}

bool keeping_drawn_vectors() {
    return g_keeping && g_vectors.complete;
}

void next_line_lies_at(DrawnVectors::FinePoint from, DrawnVectors::FinePoint to) {
    g_fine_points[0] = from;
    g_fine_points[1] = to;
    g_fine_count = 2;
}

void next_polygon_lies_at(const DrawnVectors::FinePoint* points, int n) {
    g_fine_count = n >= 3 && n <= kMostFinePoints ? n : 0;
    std::copy(points, points + g_fine_count, g_fine_points);
}

namespace {

// The labels that a copy over the rectangle covers, in part or whole, are gone with the pixels.
void drop_labels(int left, int top, int right, int bottom) {
    std::erase_if(g.fb.labels, [&](const TextLabel& l) {
        return l.x <= right && l.x + l.width - 1 >= left && l.y <= bottom &&
               l.y + l.height - 1 >= top;
    });
}

} // namespace

void clear_device() {
    forget_vectors();
    std::fill(g.fb.pixels.begin(), g.fb.pixels.end(), 0);
    g.fb.labels.clear();
    g.cx = g.cy = 0;
    ++g.fb.generation;
}

void set_color(int colour) {
    g.colour = colour;
}
int get_color() {
    return g.colour;
}

void set_line_style(int style, unsigned pattern, int thickness) {
    static constexpr unsigned kPatterns[4] = {0xFFFF, 0xCCCC, 0xFC78, 0xF8F8};
    g.line_style = style;
    g.line_pattern = style >= 0 && style < 4 ? kPatterns[style] : (pattern & 0xFFFF);
    g.thickness = thickness == kThickWidth ? kThickWidth : kNormalWidth;
}

LineSettings get_line_settings() {
    return {g.line_style, g.line_pattern, g.thickness};
}

int get_write_mode() {
    return g.write_mode;
}

void set_write_mode(int mode) {
    g.write_mode = mode == XorPut ? XorPut : CopyPut;
}
void set_fill_style(int, int colour) {
    g.fill_colour = colour;
}

void move_to(int x, int y) {
    g.cx = x;
    g.cy = y;
}

void line_to(int x, int y) {
    keep_line(g.cx, g.cy, x, y);
    draw_line(g.cx, g.cy, x, y);
    g.cx = x;
    g.cy = y;
}

void line(int x1, int y1, int x2, int y2) {
    keep_line(x1, y1, x2, y2);
    draw_line(x1, y1, x2, y2);
}

int get_x() {
    return g.cx;
}
int get_y() {
    return g.cy;
}

void fill_poly(int n, const Point* points) {
    if (n < 2 || !points) return;
    if (g.write_mode != CopyPut || g.thickness != kNormalWidth || g.line_pattern != 0xFFFF ||
        n > 0xFFFF)
        not_vectors();
    else if (n == 2) {
        // Two points are kept as a line; a polygon of two (a fill of one vertex, closed) is
        // kept closed, as a polygon, so that a sharp display covers its pixel as the screen
        // does instead of drawing a line a device pixel wide.
        const Point closed[3] = {points[0], points[1], points[0]};
        keep_shape(closed, 3, stored(g.colour), stored(g.fill_colour));
    } else {
        keep_shape(points, n, stored(g.colour), stored(g.fill_colour));
    }
    // Even-odd scan conversion through pixel centres, with the edges themselves drawn as the
    // outline afterwards so thin polygons never vanish.
    int top = points[0].y, bottom = points[0].y;
    for (int i = 1; i < n; ++i) {
        top = std::min(top, points[i].y);
        bottom = std::max(bottom, points[i].y);
    }
    top = std::max(top, 0);
    bottom = std::min(bottom, g.fb.height - 1);
    uint8_t fill = stored(g.fill_colour);
    std::vector<double> crossings;
    for (int y = top; y <= bottom; ++y) {
        crossings.clear();
        for (int i = 0; i < n; ++i) {
            const Point& a = points[i];
            const Point& b = points[(i + 1) % n];
            if (a.y == b.y) continue;
            bool upward = a.y < b.y;
            int y0 = upward ? a.y : b.y, y1 = upward ? b.y : a.y;
            if (y < y0 || y >= y1) continue;
            double t = (y - a.y) / static_cast<double>(b.y - a.y);
            crossings.push_back(a.x + t * (b.x - a.x));
        }
        std::sort(crossings.begin(), crossings.end());
        for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
            double l = std::ceil(crossings[i]), r = std::floor(crossings[i + 1]);
            if (l > g.fb.width || r < -1) continue;
            fill_span(y, static_cast<int>(std::max(l, -1.0)),
                      static_cast<int>(std::min(r, double(g.fb.width))), fill);
        }
    }
    for (int i = 0; i < n; ++i) {
        const Point& a = points[i];
        const Point& b = points[(i + 1) % n];
        draw_line(a.x, a.y, b.x, b.y);
    }
    ++g.fb.generation;
}

void bar(int left, int top, int right, int bottom) {
    not_vectors();
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    uint8_t fill = stored(g.fill_colour);
    drop_labels(left, top, right, bottom);
    for (int y = std::max(top, 0); y <= std::min(bottom, g.fb.height - 1); ++y)
        fill_span(y, left, right, fill);
    ++g.fb.generation;
}

void set_text_justify(int horizontal, int vertical) {
    g.justify_h = horizontal;
    g.justify_v = vertical;
}

void set_text_style(int, int, int size) {
    g.text_size = std::clamp(size, 1, 10);
}

int text_width(const char* text) {
    return static_cast<int>(std::strlen(text)) * 8 * g.text_size;
}
int text_height(const char*) {
    return 8 * g.text_size;
}

void out_text_xy(int x, int y, const char* text) {
    not_vectors();
    int w = text_width(text), h = text_height(text);
    if (g.justify_h == CenterText) x -= w / 2;
    if (g.justify_h == RightText) x -= w;
    if (g.justify_v == CenterText) y -= h / 2;
    if (g.justify_v == BottomText) y -= h;
    uint8_t c = stored(g.colour);
    const int s = g.text_size;
    drop_labels(x, y, x + w - 1, y + h - 1);
    g.fb.labels.push_back({x, y, w, h, text, c});
    for (size_t i = 0; text[i]; ++i) {
        const uint8_t* rows = glyph_rows(static_cast<unsigned char>(text[i]));
        int gx = x + static_cast<int>(i) * 8 * s;
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col)
                if (rows[row] & (0x80 >> col))
                    for (int dy = 0; dy < s; ++dy)
                        for (int dx = 0; dx < s; ++dx)
                            plot(gx + col * s + dx, y + row * s + dy, c, CopyPut);
    }
    ++g.fb.generation;
}

// A saved image: width and height less one as two 16-bit words, then one byte a pixel.
size_t image_size(int left, int top, int right, int bottom) {
    size_t w = static_cast<size_t>(std::abs(right - left) + 1);
    size_t h = static_cast<size_t>(std::abs(bottom - top) + 1);
    return 4 + w * h;
}

void get_image(int left, int top, int right, int bottom, void* buffer) {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    auto* out = static_cast<uint8_t*>(buffer);
    int w = right - left + 1, h = bottom - top + 1;
    out[0] = static_cast<uint8_t>((w - 1) & 0xFF);
    out[1] = static_cast<uint8_t>((w - 1) >> 8);
    out[2] = static_cast<uint8_t>((h - 1) & 0xFF);
    out[3] = static_cast<uint8_t>((h - 1) >> 8);
    uint8_t* p = out + 4;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            bool inside = x >= 0 && y >= 0 && x < g.fb.width && y < g.fb.height;
            *p++ = inside ? g.fb.at(x, y) : 0;
        }
    std::vector<TextLabel> kept;
    for (const TextLabel& l : g.fb.labels)
        if (l.x >= left && l.y >= top && l.x + l.width - 1 <= right &&
            l.y + l.height - 1 <= bottom) {
            kept.push_back(l);
            kept.back().x -= left;
            kept.back().y -= top;
        }
    if (kept.empty())
        g.image_labels.erase(buffer);
    else
        g.image_labels[buffer] = std::move(kept);
}

void put_image(int left, int top, const void* buffer, int op) {
    not_vectors();
    const auto* in = static_cast<const uint8_t*>(buffer);
    int w = (in[0] | in[1] << 8) + 1, h = (in[2] | in[3] << 8) + 1;
    const uint8_t* p = in + 4;
    if (op == CopyPut) drop_labels(left, top, left + w - 1, top + h - 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            plot(left + x, top + y, *p++, op);
    if (auto saved = g.image_labels.find(buffer); op == CopyPut && saved != g.image_labels.end())
        for (TextLabel l : saved->second) {
            l.x += left;
            l.y += top;
            g.fb.labels.push_back(std::move(l));
        }
    ++g.fb.generation;
}

Framebuffer& framebuffer() {
    return g.fb;
}

} // namespace platform::graphics
