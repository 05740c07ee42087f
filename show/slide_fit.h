// Where on the screen a slide is drawn: stretched over all of it, as slides always were, or in
// its own shape, centred on black; and the pointer's conversion to the ten-thousandths of that
// box, in which a slide's areas are given.
#pragma once

#include <cstdint>

namespace show {

enum class SlideFit { Stretch, KeepAspect };

// The fit of every slide drawn from now on (a show's --aspect).
void set_slide_fit(SlideFit fit);
SlideFit slide_fit();

// A part of the screen by its pixel bounds, all four inclusive.
struct ScreenBox {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const ScreenBox&) const = default;
};

// The box a slide of these extents fills on the screen in use, by the fit in force: kept, the
// slide's extents give its shape, on pixels of the screen's own aspect.
ScreenBox slide_box(int16_t high_x, int16_t high_y);

// The box of the slide drawn last, whose areas it holds; the whole screen when no slide was
// drawn on this screen yet.
ScreenBox drawn_slide_box();
void remember_drawn_slide_box(const ScreenBox& box);

// A pixel position in ten-thousandths of the box from `first` to `last`, truncated: outside
// the box below 0 or past 10000, so it hits no area.
int32_t to_units(int pixel, int first, int last);

// Ten-thousandths of the box back to a pixel position.
int to_pixels(int32_t units, int first, int last);

} // namespace show
