// Fitting a source's extents to the screen the slide is made for.
#include "importer/placement.h"

#include <algorithm>
#include <cmath>

namespace importer {

// Carries source coordinates to canvas pixels: place() builds the map from the extents, and
// products chain further maps inside it.
Affine Affine::then_inner(const Affine& m) const {
    Affine r;
    r.a = a * m.a + c * m.b;
    r.b = b * m.a + d * m.b;
    r.c = a * m.c + c * m.d;
    r.d = b * m.c + d * m.d;
    r.e = a * m.e + c * m.f + e;
    r.f = b * m.e + d * m.f + f;
    return r;
}

double Affine::scale() const {
    return std::sqrt(std::fabs(a * d - b * c));
}

Affine place(const Canvas& onto, double x, double y, double width, double height, bool y_down,
             bool stretch) {
    const double w = onto.width(), h = onto.height();
    // An extent of nothing, such as a level line's height, counts as 1, so the divisions below
    // stay finite.
    if (width <= 0) width = 1;
    if (height <= 0) height = 1;
    double sx = w / width, sy = h / height;
    if (!stretch) sx = sy = std::min(sx, sy);
    // 100 x 50 on 640 x 480: scale 6.4, left 0, top 80.
    double left = (w - sx * width) / 2, top = (h - sy * height) / 2;
    Affine m;
    m.a = sx;
    m.e = left - sx * x;
    if (y_down) {
        m.d = sy;
        m.f = top - sy * y;
    } else {
        m.d = -sy;
        // The source's upper edge, y + height, lands on top.
        m.f = top + sy * (y + height);
    }
    return m;
}

} // namespace importer
