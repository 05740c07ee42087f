// Scan conversion through pixel centres, with either fill rule, and strokes by distance.
#include "importer/canvas.h"

#include <algorithm>
#include <cmath>

namespace importer {

Canvas::Canvas(int width, int height)
    : m_width(width), m_height(height), m_cells(static_cast<size_t>(width) * height, kEmpty) {}

// Coordinates off the canvas are ignored, so a caller may paint a picture that hangs over an edge.
void Canvas::set(int x, int y, int colour) {
    if (x >= 0 && y >= 0 && x < m_width && y < m_height)
        m_cells[static_cast<size_t>(y) * m_width + x] = static_cast<int16_t>(colour);
}

void Canvas::paint_all(int colour) {
    std::fill(m_cells.begin(), m_cells.end(), static_cast<int16_t>(colour));
}

void Canvas::fill(const std::vector<Ring>& rings, FillRule rule, int colour) {
    // Start values that any point on the canvas replaces; with no points at all, no crossing is
    // found and nothing is painted.
    double top = m_height, bottom = -1;
    for (const Ring& r : rings)
        for (const Point& p : r) {
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
    // The row range is rounded outwards and clipped to the canvas; the crossing test below decides
    // which rows are really inside.
    int first = std::max(0, static_cast<int>(std::floor(top - 0.5)));
    int last = std::min(m_height - 1, static_cast<int>(std::ceil(bottom + 0.5)));
    struct Crossing {
        double x;
        int winding;
    };
    std::vector<Crossing> crossings;
    for (int j = first; j <= last; ++j) {
        double y = j + 0.5;
        crossings.clear();
        for (const Ring& r : rings) {
            for (size_t i = 0; i < r.size(); ++i) {
                const Point& a = r[i];
                const Point& b = r[(i + 1) % r.size()];
                // Half-open in y, so a vertex on the scan line counts once.
                if ((a.y <= y) == (b.y <= y)) continue;
                // The test above has dropped edges level with the scan line, so b.y - a.y is not
                // zero here.
                double x = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
                crossings.push_back({x, b.y > a.y ? 1 : -1});
            }
        }
        std::sort(crossings.begin(), crossings.end(),
                  [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
        int winding = 0;
        for (size_t i = 0; i + 1 < crossings.size(); ++i) {
            // Two nested rings running the same way give non-zero counts 1, 2, 1, 0, which fills
            // the inner ring too; even-odd sees 2 there and leaves a hole.
            winding += rule == FillRule::EvenOdd ? 1 : crossings[i].winding;
            bool inside = rule == FillRule::EvenOdd ? (winding & 1) : winding != 0;
            if (!inside) continue;
            // Pixels whose centres lie in [x0, x1).
            int from = static_cast<int>(std::ceil(crossings[i].x - 0.5));
            // Crossings at 2.5 and 5.5 paint pixels 2 to 4; a neighbour starting at 5.5 begins at
            // pixel 5, so a shared edge is neither doubled nor left open.
            int to = static_cast<int>(std::ceil(crossings[i + 1].x - 0.5)) - 1;
            // The cells are written without a bounds check, so the span must be clipped first.
            from = std::max(from, 0);
            to = std::min(to, m_width - 1);
            for (int x = from; x <= to; ++x)
                m_cells[static_cast<size_t>(j) * m_width + x] = static_cast<int16_t>(colour);
        }
    }
}

void Canvas::stroke(const std::vector<Ring>& runs, double width, int colour) {
    double h = width / 2;
    auto segment = [&](Point a, Point b) {
        int x0 = std::max(0, static_cast<int>(std::floor(std::min(a.x, b.x) - h - 1)));
        int x1 = std::min(m_width - 1, static_cast<int>(std::ceil(std::max(a.x, b.x) + h)));
        int y0 = std::max(0, static_cast<int>(std::floor(std::min(a.y, b.y) - h - 1)));
        int y1 = std::min(m_height - 1, static_cast<int>(std::ceil(std::max(a.y, b.y) + h)));
        double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
        for (int j = y0; j <= y1; ++j)
            for (int i = x0; i <= x1; ++i) {
                double px = i + 0.5 - a.x, py = j + 0.5 - a.y;
                // The nearest point of the segment to the pixel's centre, as a share of its
                // length. Clamping to the ends makes the round caps, and a segment of no length
                // uses t = 0, which paints a dot.
                double t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0, 1.0) : 0.0;
                double ex = px - t * dx, ey = py - t * dy;
                if (ex * ex + ey * ey <= h * h)
                    m_cells[static_cast<size_t>(j) * m_width + i] = static_cast<int16_t>(colour);
            }
    };
    for (const Ring& r : runs) {
        // The loop below makes no segment from a single point, so it is drawn as one of no length.
        if (r.size() == 1) segment(r[0], r[0]);
        for (size_t i = 0; i + 1 < r.size(); ++i)
            segment(r[i], r[i + 1]);
    }
}

void Canvas::region(std::vector<Ring> pieces, int colour) {
    // The count of lines kept so far fixes the region's place in the drawing order: after three
    // lines it stores 3, and later lines go over it.
    m_regions.push_back({std::move(pieces), colour, m_lines.size()});
}

void Canvas::line(Point from, Point to, int colour) {
    m_lines.push_back({from, to, colour});
}

} // namespace importer
