// Where a source's drawing goes on the slide: its extents letterboxed into the screen the slide is
// made for, which the player stretches over its own, or stretched over the whole screen.
#pragma once

#include "importer/canvas.h"

namespace importer {

// An affine map x' = a x + c y + e, y' = b x + d y + f, as SVG writes transforms.
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    Point apply(Point p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
    // This map after `inner`: (this * inner)(p) = this(inner(p)).
    Affine then_inner(const Affine& inner) const;
    // How much the map scales lengths, on average over the two axes.
    double scale() const;
};

// The map of the source rectangle (x, y, width, height; y down when `y_down`, else up, as in
// CAD drawings) onto the canvas's screen: centred and uniformly scaled to fit unless `stretch`.
Affine place(const Canvas& onto, double x, double y, double width, double height, bool y_down,
             bool stretch);

} // namespace importer
