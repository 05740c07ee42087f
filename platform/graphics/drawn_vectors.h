// What has been drawn on the screen since it was last cleared, kept as lines and polygons, for
// a display that draws them again at its own resolution.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/graphics/bgi.h"

namespace platform::graphics {

struct DrawnVectors {
    // Two points are a line in `colour`; more are a polygon filled in `fill` and outlined in
    // `colour`. Colours are the framebuffer's indices.
    struct Shape {
        uint32_t first = 0;
        uint16_t count = 0;
        uint8_t colour = 0;
        uint8_t fill = 0;
        // Whether its drawing said where its points lie (in `fine`): a polygon so is drawn
        // through them, one without through its pixels' area.
        bool fine = false;
    };
    // Where a point lies, finer than its pixel: x and y in screen pixels, pixel p spanning
    // [p, p + 1).
    struct FinePoint {
        float x = 0, y = 0;
    };
    std::vector<Shape> shapes;
    std::vector<Point> points; // in screen pixels
    // Empty, or one for each point: where each lies, as finely as its drawing said (the centre
    // of its pixel where it said no more).
    std::vector<FinePoint> fine;
    // False once something was drawn that no shape stands for (text, a bar, an image, a line
    // drawn in exclusive-or or dotted or thick): the pixels are then the picture.
    bool complete = true;
};

// Starts or stops the keeping of what is drawn; off at first, as every shape costs memory.
void keep_drawn_vectors(bool on);

// What was drawn since the screen was last cleared, when keeping is on.
const DrawnVectors& drawn_vectors();

// Whether what is drawn is being kept: a drawing that knows its points finer than pixels says
// where the ends of its next line lie, before it draws it.
bool keeping_drawn_vectors();
void next_line_lies_at(DrawnVectors::FinePoint from, DrawnVectors::FinePoint to);
// Where the points of the next polygon lie (closed: its first point again at its end).
void next_polygon_lies_at(const DrawnVectors::FinePoint* points, int n);

} // namespace platform::graphics
