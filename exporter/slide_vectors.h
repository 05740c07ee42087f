// Slides drawn as vectors with cairo: the geometry the player draws, in the colours it shows.
#pragma once

#include <array>
#include <cairo.h>
#include <cstdint>
#include <cstdio>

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

// Draws the slide at the stream's position into the context, whose user space is the screen's
// pixels (0, 0 at the top left, one unit a pixel): lines one pixel wide through the centres of
// the pixels the player lights, fills as filled and outlined paths, over a background of colour
// 0 when `clear` is set (an overlay draws over what is there). Leaves the stream after the
// slide's end record.
void draw_slide_vectors(cairo_t* cr, FILE* stream, const Screen& screen, bool clear);

} // namespace exporter
