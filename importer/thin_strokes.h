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

// A shape of one opaque colour kept as the exact vectors it is: a stroke a screen pixel wide or
// less, no dash, its runs flattened to within half a slide unit; or a filled region, its convex
// pieces of at most 10 vertices on the slide's units. Neither is clipped, and nothing drawn
// after it that is not kept too lies on it.
struct KeptShape {
    std::vector<Ring> runs; // a stroke's runs, or a region's pieces
    bool region = false;
    uint32_t rgb = 0; // 0xRRGGBB
};

// Draws the drawing on the raster's pixels with a cairo context of its size.
using Drawing = std::function<bool(cairo_t*)>;

// The shapes of a drawing that can be kept exact, read from cairo's script of it; they are taken
// out of the drawing's pixels apart, so that the script can be written while librsvg draws the
// pixels. cairo's script of the drawing for a raster of width x height; false (and the script not
// to be used) when it could not be written whole.
bool record_script(const Drawing& draw, int width, int height, std::string& script);

class ShapeScript {
  public:
    // Reads the script that record_script() wrote, for a slide of `unit` pixels a unit.
    ShapeScript(std::string script, double unit, int width, int height);
    // The kept shapes in the order they are drawn, with the raster (which holds the drawing as
    // cairo drew it) drawn again without them; none, and the raster untouched, when the script
    // is not replayed to exactly the raster's pixels or has an operation not known to be safe.
    // Regions are kept only when the drawing with them painted after all the rest is replayed
    // to exactly the pixels of the drawing with them in their places; else only the strokes.
    std::vector<KeptShape> take_from(Raster& raster);

  private:
    bool take(bool regions, const std::vector<uint32_t>& drawn, Raster& raster,
              std::vector<KeptShape>& shapes);

    int m_width, m_height;
    double m_unit;
    std::string m_script;
};

} // namespace importer
