// The slide's box on the screen, kept for the conversion of clicks.
#include "show/slide_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/graphics/bgi.h"

namespace show {

namespace {

namespace gfx = platform::graphics;

SlideFit g_fit = SlideFit::Stretch;

struct Remembered {
    ScreenBox box;
    // The -1 defaults equal no real screen's maxima, so before the first slide drawn_slide_box
    // falls back to the whole screen.
    int max_x = -1, max_y = -1; // the screen it was drawn on
};
Remembered g_drawn;

ScreenBox whole_screen() {
    return ScreenBox{0, 0, gfx::get_max_x(), gfx::get_max_y()};
}

} // namespace

void set_slide_fit(SlideFit fit) {
    g_fit = fit;
}

SlideFit slide_fit() {
    return g_fit;
}

ScreenBox slide_box(int16_t high_x, int16_t high_y) {
    const ScreenBox screen = whole_screen();
    // A zero extent gives no shape and would lead to a division by zero below.
    if (g_fit == SlideFit::Stretch || high_x == 0 || high_y == 0) return screen;
    int x_aspect = gfx::kAspectUnit, y_aspect = gfx::kAspectUnit;
    gfx::get_aspect_ratio(x_aspect, y_aspect);
    const int width = screen.right + 1, height = screen.bottom + 1;
    // Widths in pixels of the screen: a pixel is x_aspect / y_aspect as wide as it is high.
    const double pixel = static_cast<double>(x_aspect) / y_aspect;
    const double shape =
        std::abs(static_cast<double>(high_x)) / std::abs(static_cast<double>(high_y));
    int box_width = width, box_height = height;
    // The tighter side fills the screen and the other shrinks. With square pixels on 640 by 480,
    // extents 1000 by 500 give shape 2; 640 is not above 960, so the height becomes 320 and the
    // box runs from 0,80 to 639,399. The clamp keeps at least one pixel for very thin slides.
    if (width * pixel > shape * height)
        box_width = std::clamp(static_cast<int>(std::lround(height * shape / pixel)), 1, width);
    else
        box_height = std::clamp(static_cast<int>(std::lround(width * pixel / shape)), 1, height);
    const int left = (width - box_width) / 2, top = (height - box_height) / 2;
    return ScreenBox{left, top, left + box_width - 1, top + box_height - 1};
}

ScreenBox drawn_slide_box() {
    // A box measured on a screen of another size would misplace clicks, so it is dropped.
    if (g_drawn.max_x != gfx::get_max_x() || g_drawn.max_y != gfx::get_max_y())
        return whole_screen();
    return g_drawn.box;
}

void remember_drawn_slide_box(const ScreenBox& box) {
    g_drawn = Remembered{box, gfx::get_max_x(), gfx::get_max_y()};
}

int32_t to_units(int pixel, int first, int last) {
    const int32_t span = last - first;
    // A one-pixel box has span 0 and must not divide. On 0 to 639, pixel 319 gives 4992, which
    // to_pixels truncates to 318.
    return span > 0 ? (int32_t{pixel} - first) * 10000 / span : 0;
}

int to_pixels(int32_t units, int first, int last) {
    return first + static_cast<int>(units * (int32_t{last} - first) / 10000);
}

} // namespace show
