// Slabs between the y values where edges begin, end or cross: within one, no two edges cross,
// so the inside is a row of trapezoids, found by walking the edges left to right with the
// winding number. Points are rounded to the grid as they are made, each from the same
// arithmetic wherever two pieces share it, so that neighbours meet.
#include "importer/convex_pieces.h"

#include <algorithm>
#include <cmath>

namespace importer {

namespace {

struct Edge {
    double x0, y0, x1, y1; // y0 < y1
    int direction;
    double x_at(double y) const { return x0 + (y - y0) * (x1 - x0) / (y1 - y0); }
};

// A piece growing downwards: its left and right sides, top to bottom.
struct Growing {
    std::vector<Point> left, right;
    bool continued = false;
};

bool same(Point a, Point b) {
    return a.x == b.x && a.y == b.y;
}

// The piece's outline, its repeated and straight-through points left out; empty when it does
// not turn one way all round (or has no area).
Ring outline(const Growing& g) {
    Ring all = g.right;
    for (size_t i = g.left.size(); i-- > 0;)
        all.push_back(g.left[i]);
    Ring ring;
    for (Point p : all)
        if (ring.empty() || !same(ring.back(), p)) ring.push_back(p);
    while (ring.size() > 1 && same(ring.front(), ring.back()))
        ring.pop_back();
    for (bool changed = true; changed && ring.size() >= 3;) {
        changed = false;
        for (size_t i = 0; i < ring.size() && ring.size() >= 3; ++i) {
            const size_t n = ring.size();
            if (cross(ring[(i + n - 1) % n], ring[i], ring[(i + 1) % n]) == 0) {
                ring.erase(ring.begin() + static_cast<long>(i));
                changed = true;
            }
        }
    }
    if (ring.size() < 3) return {};
    int sign = 0;
    for (size_t i = 0; i < ring.size(); ++i) {
        const size_t n = ring.size();
        const double c = cross(ring[i], ring[(i + 1) % n], ring[(i + 2) % n]);
        const int s = c > 0 ? 1 : -1;
        if (sign != 0 && s != sign) return {};
        sign = s;
    }
    return ring;
}

} // namespace

std::vector<Ring> convex_pieces(const std::vector<Ring>& rings, FillRule rule, double unit,
                                double bottom, size_t most_vertices) {
    std::vector<Edge> edges;
    std::vector<double> ys;
    for (const Ring& r : rings)
        for (size_t i = 0; i < r.size(); ++i) {
            const Point a{std::round(r[i].x / unit), std::round(r[i].y / unit)};
            const Point b{std::round(r[(i + 1) % r.size()].x / unit),
                          std::round(r[(i + 1) % r.size()].y / unit)};
            ys.push_back(a.y);
            if (a.y == b.y) continue;
            if (a.y < b.y)
                edges.push_back({a.x, a.y, b.x, b.y, 1});
            else
                edges.push_back({b.x, b.y, a.x, a.y, -1});
        }
    const double lowest = std::round(bottom / unit);
    ys.push_back(lowest);
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    ys.erase(std::upper_bound(ys.begin(), ys.end(), lowest), ys.end());
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });

    std::vector<Ring> pieces;
    size_t vertices = 0;
    bool too_many = false;
    std::vector<Growing> growing, next;
    auto finish = [&](const Growing& g) {
        Ring ring = outline(g);
        if (ring.empty()) return;
        vertices += ring.size();
        too_many |= vertices > most_vertices;
        for (Point& p : ring)
            p = {p.x * unit, p.y * unit};
        pieces.push_back(std::move(ring));
    };
    auto inside = [rule](int winding) {
        return rule == FillRule::EvenOdd ? (winding & 1) != 0 : winding != 0;
    };

    // Edges ordered in search of crossings at most: past it, the region is too involved to keep.
    constexpr size_t kMostPairs = 20'000'000;
    size_t pairs = 0;
    std::vector<size_t> active, order;
    std::vector<double> top_x, bottom_x;
    size_t entering = 0;
    // One slab from `ya` to `yb` in which no two active edges cross, `order` their order in it.
    auto slab = [&](double ya, double yb) {
        const double ta = std::round(ya), tb = std::round(yb);
        if (ta == tb) return;
        for (size_t i : order) {
            top_x[i] = edges[i].x_at(ya);
            bottom_x[i] = edges[i].x_at(yb);
        }
        next.clear();
        int winding = 0;
        size_t start = 0;
        for (size_t i : order) {
            const bool was = inside(winding);
            winding += edges[i].direction;
            if (!was && inside(winding)) start = i;
            if (!was || inside(winding)) continue;
            const Point tl{std::round(top_x[start]), ta}, tr{std::round(top_x[i]), ta};
            const Point bl{std::round(bottom_x[start]), tb}, br{std::round(bottom_x[i]), tb};
            if (tl.x == tr.x && bl.x == br.x) continue;
            // The piece above whose bottom is this top, grown by it while it stays convex.
            bool joined = false;
            for (Growing& g : growing) {
                if (g.continued || !same(g.left.back(), tl) || !same(g.right.back(), tr)) continue;
                Growing grown = g;
                grown.left.push_back(bl);
                grown.right.push_back(br);
                const Ring ring = outline(grown);
                if (!ring.empty() && ring.size() <= 10) {
                    g.continued = true;
                    grown.continued = false;
                    next.push_back(std::move(grown));
                    joined = true;
                }
                break;
            }
            if (!joined) next.push_back(Growing{{tl, bl}, {tr, br}});
        }
        for (const Growing& g : growing)
            if (!g.continued) finish(g);
        growing.swap(next);
    };

    top_x.resize(edges.size());
    bottom_x.resize(edges.size());
    for (size_t s = 0; s + 1 < ys.size() && !too_many; ++s) {
        double ya = ys[s];
        const double yb = ys[s + 1];
        active.erase(std::remove_if(active.begin(), active.end(),
                                    [&](size_t i) { return edges[i].y1 <= ya; }),
                     active.end());
        while (entering < edges.size() && edges[entering].y0 <= ya)
            active.push_back(entering++);
        // Cut where two edges cross before the bottom. In their order just below the top (by
        // where they are at the top, those that meet there by where they go), the first
        // crossing is between neighbours.
        for (int cuts = 0; !too_many; ++cuts) {
            too_many |= cuts == 100000;
            for (size_t i : active) {
                top_x[i] = edges[i].x_at(ya);
                bottom_x[i] = edges[i].x_at(yb);
            }
            order = active;
            std::sort(order.begin(), order.end(),
                      [&](size_t a, size_t b) { return top_x[a] < top_x[b]; });
            for (size_t g = 0; g < order.size();) {
                size_t h = g + 1;
                while (h < order.size() && top_x[order[h]] - top_x[order[h - 1]] <= 1e-7)
                    ++h;
                std::sort(order.begin() + static_cast<long>(g),
                          order.begin() + static_cast<long>(h),
                          [&](size_t a, size_t b) { return bottom_x[a] < bottom_x[b]; });
                g = h;
            }
            pairs += order.size();
            too_many |= pairs > kMostPairs;
            double first = yb;
            for (size_t p = 0; p + 1 < order.size(); ++p) {
                const size_t a = order[p], b = order[p + 1];
                const double top = top_x[b] - top_x[a], bottom = bottom_x[b] - bottom_x[a];
                if (!(top > 1e-7 && bottom < -1e-9)) continue;
                const double y = ya + top / (top - bottom) * (yb - ya);
                if (y > ya && y < first) first = y;
            }
            if (first >= yb) break;
            slab(ya, first);
            ya = first;
        }
        slab(ya, yb);
    }
    for (const Growing& g : growing)
        finish(g);
    if (too_many) return {};
    return pieces;
}

std::vector<Ring> round_stroke_parts(const std::vector<Ring>& runs, double half, double tolerance,
                                     size_t most_points) {
    std::vector<Ring> parts;
    size_t points = 0;
    auto add = [&](Ring ring) {
        double twice_area = 0;
        for (size_t i = 0; i < ring.size(); ++i)
            twice_area += cross({0, 0}, ring[i], ring[(i + 1) % ring.size()]);
        if (twice_area == 0) return;
        if (twice_area < 0) std::reverse(ring.begin(), ring.end());
        points += ring.size();
        parts.push_back(std::move(ring));
    };
    // An inscribed polygon of the pen strays from its circle by half (1 - cos(pi / n)).
    const double most_angle = 2 * std::acos(std::clamp(1 - tolerance / half, -1.0, 1.0));
    const int sides =
        static_cast<int>(std::clamp(std::ceil(2 * M_PI / std::max(most_angle, 1e-3)), 8.0, 512.0));
    auto disc = [&](Point c) {
        Ring ring;
        for (int i = 0; i < sides; ++i) {
            const double a = 2 * M_PI * i / sides;
            ring.push_back({c.x + half * std::cos(a), c.y + half * std::sin(a)});
        }
        add(std::move(ring));
    };
    auto normal = [half](Point a, Point b) {
        const double l = std::hypot(b.x - a.x, b.y - a.y);
        return Point{-(b.y - a.y) / l * half, (b.x - a.x) / l * half};
    };
    for (const Ring& run : runs) {
        // The run's points with repeats left out; a run of one point is a dot.
        Ring r;
        for (Point p : run)
            if (r.empty() || !same(r.back(), p)) r.push_back(p);
        const bool closed = r.size() > 2 && same(r.front(), r.back());
        if (closed) r.pop_back();
        const size_t n = r.size();
        for (size_t i = 0; i + 1 < n + (closed ? 1 : 0); ++i) {
            const Point a = r[i], b = r[(i + 1) % n], m = normal(a, b);
            add({{a.x + m.x, a.y + m.y},
                 {b.x + m.x, b.y + m.y},
                 {b.x - m.x, b.y - m.y},
                 {a.x - m.x, a.y - m.y}});
        }
        for (size_t i = 0; i < n; ++i) {
            const bool end = !closed && (i == 0 || i + 1 == n);
            if (end || n < 2) {
                disc(r[i]);
                continue;
            }
            const Point before = r[(i + n - 1) % n], at = r[i], after = r[(i + 1) % n];
            const Point m1 = normal(before, at), m2 = normal(at, after);
            const double turn =
                std::fabs(std::atan2(m1.x * m2.y - m1.y * m2.x, m1.x * m2.x + m1.y * m2.y));
            if (turn > most_angle) {
                disc(at);
            } else if (turn > 0) {
                add({{at.x + m1.x, at.y + m1.y},
                     {at.x + m2.x, at.y + m2.y},
                     {at.x - m1.x, at.y - m1.y},
                     {at.x - m2.x, at.y - m2.y}});
            }
            if (points > most_points) return {};
        }
        if (points > most_points) return {};
    }
    return parts;
}

} // namespace importer
