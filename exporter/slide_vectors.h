// Slides drawn as vectors: the geometry the player draws, in the colours it shows, on a canvas
// that a vector format writes.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>

#include "core/slide_walk.h"

namespace exporter {

// The screen a slide is drawn for: its largest x and y (a slide is stretched over it, as the
// player stretches it), its colours as 0xRRGGBB by index, and the colour drawn before a
// slide's first colour record.
struct Screen {
    int max_x = 639;
    int max_y = 479;
    int max_colour = 15;
    std::array<uint32_t, 256> rgb{};
    int initial_colour = 15;
};

// The screen that graphics were started on (its adapter, its palette, its current colour).
Screen screen_of_graphics();

// How slide units lie on the page, by the player's own rule and unrounded: a slide point
// (x, y) is at x * scale.x + offset.x from the page's left and y * scale.y + offset.y from its
// bottom, in pixels of the screen (a pixel is a unit of the page).
struct SlideScale {
    double x = 1, y = 1;
    double offset_x = 0, offset_y = 0;
};

// A page pixel in slide units: across, up, and the width of a pen of one page pixel; and where a
// slide point lies in the pixel the player lights for it, in slide units from its left and
// bottom edges.
struct PagePixel {
    double x = 1, y = 1, pen = 1;
    double left = 0, below = 0;
    // From the point to the centre of its pixel.
    double to_centre_x() const { return x / 2 - left; }
    double to_centre_y() const { return y / 2 - below; }
};
PagePixel page_pixel(SlideScale scale);

// What a vector format draws. Page space is the screen's pixels, (0, 0) at the top left;
// slide points go through the scale of the slide begun. Lines are thin (the format's
// hairline). A fill covers the whole area of the pixels the player lights for it, as the sharp
// window's does: its polygon through their centres outlined by a pen a page pixel wide; at any
// zoom a picture of one-row fills then tiles the page with no row between them.
class VectorCanvas {
  public:
    virtual ~VectorCanvas() = default;
    // The colour of what is drawn next, 0xRRGGBB.
    virtual void colour(uint32_t rgb) = 0;
    // A filled rectangle in page space.
    virtual void rectangle(double left, double top, double width, double height) = 0;
    // Slide points from here to end_slide() are of a slide of this scale.
    virtual void begin_slide(SlideScale scale) = 0;
    virtual void line(core::SlidePoint from, core::SlidePoint to) = 0;
    virtual void polygon(const core::SlidePoint* points, int count) = 0;
    // A fill that is an upright rectangle from `low` to `high` (slide points): exactly the
    // pixels' area, with no outline to blur its edges.
    virtual void box(core::SlidePoint low, core::SlidePoint high) = 0;
    // A fill that lies finer than the screen's pixels: through its own points, outlined by a
    // hairline as a line is.
    virtual void exact_polygon(const core::SlidePoint* points, int count) = 0;
    virtual void end_slide() = 0;
};

// Draws the slide at the stream's position on the canvas, over a background of colour 0 when
// `clear` is set (an overlay draws over what is there). Leaves the stream after the slide's
// end record.
void draw_slide_vectors(VectorCanvas& canvas, FILE* stream, const Screen& screen, bool clear);

} // namespace exporter
