// The thin solid strokes of a drawing that cairo draws, kept as the exact lines they are: cairo
// writes what it is asked to draw as a script of its own operations, with every path in device
// space, and replays such a script as it drew it.
#pragma once

#include <cairo.h>
#include <cstdint>
#include <functional>
#include <vector>

#include "importer/canvas.h"
#include "importer/raster.h"

namespace importer {

// A stroke of one opaque colour, no dash, clip or group, a screen pixel wide or less, over
// which nothing drawn after it lies; its runs flattened to within `tolerance` pixels.
struct ThinStroke {
    std::vector<Ring> runs;
    uint32_t rgb = 0; // 0xRRGGBB
};

// Draws the drawing on the raster's pixels with a cairo context of its size.
using Drawing = std::function<bool(cairo_t*)>;

// The thin strokes of the drawing, with the raster (which holds the drawing as cairo drew it)
// drawn again without them; none, and the raster untouched, when cairo's script of the drawing
// is not replayed to exactly the raster's pixels or has an operation not known to be safe.
std::vector<ThinStroke> take_thin_strokes(const Drawing& draw, double tolerance, Raster& raster);

} // namespace importer
