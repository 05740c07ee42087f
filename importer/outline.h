// A shape's outline as it is built, on the screen: subpaths of lines and flattened curves, then
// painted as a fill, a stroke, or both.
#pragma once

#include <vector>

#include "importer/canvas.h"

namespace importer {

// How a shape is painted; a colour below 0 paints nothing.
struct Paint {
    int fill = -1;
    FillRule rule = FillRule::NonZero;
    int stroke = -1;
    double stroke_width = 1; // in pixels
};

class Outline {
  public:
    void move_to(Point p);
    void line_to(Point p);
    // A cubic curve from the current point, flattened to within half a pixel.
    void cubic_to(Point c1, Point c2, Point p);
    // A circular or elliptical arc about `centre` with radii along the screen axes turned by
    // `rotation`, from angle `start` through `sweep` (radians), flattened likewise.
    void arc(Point centre, double rx, double ry, double rotation, double start, double sweep);
    void close();
    bool empty() const { return m_runs.empty(); }

    // Fills the closed subpaths (each closed whether or not it was) and strokes the subpaths:
    // a stroke of a pixel or less as lines, a wider one as painted pixels.
    void paint(Canvas& canvas, const Paint& paint) const;

  private:
    struct Run {
        Ring points;
        bool closed = false;
    };
    std::vector<Run> m_runs;
    Point m_current;
};

} // namespace importer
