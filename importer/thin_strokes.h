// The thin solid strokes of a drawing that cairo draws, kept as the exact lines they are: cairo
// writes what it is asked to draw as a script of its own operations, with every path in device
// space, and replays such a script as it drew it.
#pragma once

#include <cairo.h>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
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

// The thin strokes of a drawing, read from cairo's script of it; they are taken out of the
// drawing's pixels apart, so that the script can be written while librsvg draws the pixels.
// cairo's script of the drawing for a raster of width x height; false (and the script not to be
// used) when it could not be written whole.
bool record_script(const Drawing& draw, int width, int height, std::string& script);

class ThinStrokeScript {
  public:
    // Reads the script that record_script() wrote.
    ThinStrokeScript(std::string script, double tolerance, int width, int height);
    // The thin strokes, with the raster (which holds the drawing as cairo drew it) drawn again
    // without them; none, and the raster untouched, when the script is not replayed to exactly
    // the raster's pixels or has an operation not known to be safe.
    std::vector<ThinStroke> take_from(Raster& raster);

  private:
    int m_width, m_height;
    std::string m_script;
    std::vector<ThinStroke> m_strokes;
    std::vector<std::pair<size_t, size_t>> m_operations; // each stroke's place in the script
};

} // namespace importer
