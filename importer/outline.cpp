// Flattening by a subdivision count that bounds the distance to the curve, and painting.
#include "importer/outline.h"

#include <algorithm>
#include <cmath>

namespace importer {

namespace {

// Half a pixel.
constexpr double kTolerance = 0.5;
// Caps the points one curve can add; past it the half-pixel bound no longer holds.
constexpr int kMostSteps = 4096;

} // namespace

void Outline::move_to(Point p) {
    m_runs.push_back({{p}, false});
    m_current = p;
}

void Outline::line_to(Point p) {
    // After a close, the new run starts at the closed run's first point, where close() left
    // m_current.
    if (m_runs.empty() || m_runs.back().closed) move_to(m_current);
    m_runs.back().points.push_back(p);
    m_current = p;
}

void Outline::cubic_to(Point c1, Point c2, Point p) {
    // Copied because each line_to below moves m_current.
    Point p0 = m_current;
    // The largest second difference bounds how far n chords lie from the curve: 3/4 M / n^2.
    auto dd = [](Point a, Point b, Point c) {
        return std::hypot(a.x - 2 * b.x + c.x, a.y - 2 * b.y + c.y);
    };
    double m = std::max(dd(p0, c1, c2), dd(c1, c2, p));
    // Controls (0,0), (0,100), (100,100), (100,0) give m = 141.4 and n = 15; evenly spaced points
    // on a straight line give 0, raised to one step.
    double n = std::ceil(std::sqrt(0.75 * m / kTolerance));
    int steps = std::isfinite(n) ? std::clamp(static_cast<int>(n), 1, kMostSteps) : 1;
    for (int i = 1; i <= steps; ++i) {
        double t = static_cast<double>(i) / steps, u = 1 - t;
        double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        line_to(
            {a * p0.x + b * c1.x + c * c2.x + d * p.x, a * p0.y + b * c1.y + c * c2.y + d * p.y});
    }
}

void Outline::arc(Point centre, double rx, double ry, double rotation, double start, double sweep) {
    double r = std::max(std::fabs(rx), std::fabs(ry));
    // A chord of angle a lies r (1 - cos(a/2)) from the circle.
    double step = r > kTolerance ? 2 * std::acos(1 - kTolerance / r) : 1.0;
    // A full circle of radius 100 has a step of about 0.2 and takes 32 chords. The sign of the
    // sweep is dropped only for this count; below it sets the direction.
    double n = std::ceil(std::fabs(sweep) / step);
    int steps = std::isfinite(n) ? std::clamp(static_cast<int>(n), 1, kMostSteps) : 1;
    double cr = std::cos(rotation), sr = std::sin(rotation);
    auto at = [&](double a) {
        double x = rx * std::cos(a), y = ry * std::sin(a);
        return Point{centre.x + x * cr - y * sr, centre.y + x * sr + y * cr};
    };
    // An open run is joined to the arc's start by a straight line.
    if (m_runs.empty() || m_runs.back().closed)
        move_to(at(start));
    else
        line_to(at(start));
    for (int i = 1; i <= steps; ++i)
        line_to(at(start + sweep * i / steps));
}

void Outline::close() {
    if (m_runs.empty() || m_runs.back().closed) return;
    // The first point is not stored again; paint() repeats it for strokes.
    m_runs.back().closed = true;
    m_current = m_runs.back().points.front();
}

void Outline::paint(Canvas& canvas, const Paint& paint) const {
    if (paint.fill >= 0) {
        std::vector<Ring> rings;
        // Open runs are filled too, as if closed; under three points there is no area.
        for (const Run& r : m_runs)
            if (r.points.size() >= 3) rings.push_back(r.points);
        canvas.fill(rings, paint.rule, paint.fill);
    }
    if (paint.stroke < 0 || paint.stroke_width <= 0) return;
    std::vector<Ring> runs;
    for (const Run& r : m_runs) {
        Ring points = r.points;
        if (r.closed && points.size() > 1) points.push_back(points.front());
        runs.push_back(points);
    }
    // At a width of 1 or less the width is dropped and each segment becomes a vector line, so a
    // one-point run draws nothing there.
    if (paint.stroke_width > 1) {
        canvas.stroke(runs, paint.stroke_width, paint.stroke);
        return;
    }
    for (const Ring& r : runs)
        for (size_t i = 0; i + 1 < r.size(); ++i)
            canvas.line(r[i], r[i + 1], paint.stroke);
}

} // namespace importer
