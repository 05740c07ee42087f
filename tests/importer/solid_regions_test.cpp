// Solid regions kept exact: their convex pieces cover the region and nothing else, and a wide
// round stroke's parts its stroke.
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

#include "importer/convex_pieces.h"

using importer::cross;
using importer::FillRule;
using importer::Point;
using importer::Ring;

namespace {

// Sums signed crossings: an edge going up in y past the point adds one, an edge going down past it
// takes one away, both on the same side of the point. At (50, 50) two nested squares turning alike
// give a magnitude of 2, a square and its reversed inner one give 0.
int winding(Point p, const std::vector<Ring>& rings) {
    int w = 0;
    for (const Ring& r : rings)
        for (size_t i = 0; i < r.size(); ++i) {
            Point a = r[i], b = r[(i + 1) % r.size()];
            // One end is tested as at or below and the other as above, so a vertex level with the
            // point is not counted twice and a level edge is skipped.
            if ((a.y <= p.y) != (b.y <= p.y)) {
                double side = cross(a, b, p);
                if (b.y > a.y && side > 0) ++w;
                if (b.y <= a.y && side < 0) --w;
            }
        }
    return w;
}

double distance(Point p, Point a, Point b) {
    double dx = b.x - a.x, dy = b.y - a.y, l = dx * dx + dy * dy;
    // The clamp keeps the nearest place on the segment itself. A segment of no length takes t = 0,
    // which avoids 0 / 0 and measures from its point, as the dot's run needs.
    double t = l > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l, 0.0, 1.0) : 0;
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// A closed ring also has the edge from its last point back to its first; an open run stops one
// short. Adding to i instead of subtracting from size() keeps an empty ring from wrapping round.
double nearest_edge(Point p, const std::vector<Ring>& rings, bool closed) {
    double d = HUGE_VAL;
    for (const Ring& r : rings)
        for (size_t i = 0; i + (closed ? 0 : 1) < r.size(); ++i)
            d = std::min(d, distance(p, r[i], r[(i + 1) % r.size()]));
    return d;
}

Ring polygon(std::vector<Point> points) {
    return points;
}

Ring circle(Point c, double r, int n, bool backwards = false) {
    Ring ring;
    for (int i = 0; i < n; ++i) {
        // A negative angle visits the same circle in the opposite order, which lets it cut a hole
        // under the non-zero rule.
        double a = 2 * M_PI * i / n * (backwards ? -1 : 1);
        ring.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return ring;
}

// How many pieces hold the point strictly inside.
int pieces_holding(Point p, const std::vector<Ring>& pieces) {
    // Each piece is wound by itself, so two overlapping pieces count as 2 instead of merging, and
    // either turning direction counts as inside.
    int n = 0;
    for (const Ring& piece : pieces)
        n += winding(p, {piece}) != 0;
    return n;
}

} // namespace

// Each region's pieces: 3 to 10 vertices, convex, on the grid, and every point away from the
// region's edges inside exactly one piece when the rule puts it inside, else in none.
TEST(ConvexPieces, CoverTheRegionOnceByItsFillRuleAndAreConvexOnTheGrid) {
    const Ring square = polygon({{10, 10}, {90, 10}, {90, 90}, {10, 90}});
    const Ring inner = polygon({{30, 30}, {70, 30}, {70, 70}, {30, 70}});
    const Ring inner_backwards = polygon({{30, 30}, {30, 70}, {70, 70}, {70, 30}});
    // Overlaps the first square from (50, 40) to (90, 90). The winding there is 2, so non-zero
    // must cover it once and even-odd must leave it out.
    const Ring shifted = polygon({{50, 40}, {120, 40}, {120, 110}, {50, 110}});
    Ring star;
    for (int i = 0; i < 5; ++i) {
        // Steps of 144 degrees join every second corner of a pentagon, so the ring crosses itself
        // and its middle has winding 2.
        double a = M_PI / 2 + i * 4 * M_PI / 5;
        star.push_back({60 + 50 * std::cos(a), 60 - 50 * std::sin(a)});
    }
    const struct {
        const char* name;
        std::vector<Ring> rings;
        FillRule rule;
    } cases[] = {
        {"a square with a hole, even-odd", {square, inner}, FillRule::EvenOdd},
        {"a square with a hole turning the other way, non-zero",
         {square, inner_backwards},
         FillRule::NonZero},
        {"a square and a hole turning its way, non-zero (no hole)",
         {square, inner},
         FillRule::NonZero},
        {"two overlapping squares, non-zero", {square, shifted}, FillRule::NonZero},
        {"two overlapping squares, even-odd", {square, shifted}, FillRule::EvenOdd},
        {"a star crossing itself, non-zero", {star}, FillRule::NonZero},
        {"a star crossing itself, even-odd", {star}, FillRule::EvenOdd},
        {"a disc with a disc hole",
         {circle({60, 60}, 50, 200), circle({70, 55}, 20, 90, true)},
         FillRule::NonZero},
    };
    // A power of two, so dividing by it is exact and the remainders below can be compared with
    // 0.0.
    const double unit = 1.0 / 32;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The bottom of 1e9 and the budget of 1e6 vertices are out of reach here, so neither limit
        // shapes the result.
        const std::vector<Ring> pieces = importer::convex_pieces(c.rings, c.rule, unit, 1e9, 1e6);
        ASSERT_FALSE(pieces.empty());
        for (const Ring& piece : pieces) {
            ASSERT_GE(piece.size(), 3u);
            ASSERT_LE(piece.size(), 10u);
            int sign = 0;
            for (size_t i = 0; i < piece.size(); ++i) {
                EXPECT_EQ(std::fmod(piece[i].x / unit, 1.0), 0.0);
                EXPECT_EQ(std::fmod(piece[i].y / unit, 1.0), 0.0);
                // Zero would mean a repeated vertex or three in a line. The first turn sets the
                // sign that the piece's other turns must share.
                double turn =
                    cross(piece[i], piece[(i + 1) % piece.size()], piece[(i + 2) % piece.size()]);
                ASSERT_NE(turn, 0);
                if (sign == 0) sign = turn > 0 ? 1 : -1;
                EXPECT_EQ(turn > 0 ? 1 : -1, sign) << "a piece that is not convex";
            }
        }
        int wrong = 0, tried = 0;
        for (double y = 0.3; y < 125; y += 0.71)
            for (double x = 0.2; x < 125; x += 0.67) {
                const Point p{x, y};
                // Vertices rounded to the grid can shift an edge slightly, so points within 1/16
                // of the region's edges are not judged.
                if (nearest_edge(p, c.rings, true) < 2 * unit) continue;
                const int w = winding(p, c.rings);
                const bool in = c.rule == FillRule::EvenOdd ? (w & 1) != 0 : w != 0;
                ++tried;
                wrong += pieces_holding(p, pieces) != (in ? 1 : 0);
            }
        // The sweep has 176 rows of 187 points, 32912 in all; this fails if the skip near edges
        // swallows too many of them.
        EXPECT_GT(tried, 20000);
        EXPECT_EQ(wrong, 0) << "points covered other than once inside and never outside";
    }
}

// Pieces past the most vertices are none; what lies below the bottom is left out.
TEST(ConvexPieces, AreNoneBeyondTheirBudgetAndEndAtTheBottom) {
    // The disc spans y from 10 to 110, so a bottom of 60 cuts it through the middle.
    const std::vector<Ring> disc{circle({60, 60}, 50, 400)};
    EXPECT_TRUE(importer::convex_pieces(disc, FillRule::NonZero, 1.0 / 32, 1e9, 50).empty());
    const std::vector<Ring> cut =
        importer::convex_pieces(disc, FillRule::NonZero, 1.0 / 32, 60, 1e6);
    ASSERT_FALSE(cut.empty());
    for (const Ring& piece : cut)
        for (Point p : piece)
            EXPECT_LE(p.y, 60);
    EXPECT_EQ(pieces_holding({60, 59}, cut), 1);
    EXPECT_EQ(pieces_holding({60, 61}, cut), 0);
}

// A stroke of round caps and joins: the parts' union holds the points within half its width of
// its runs and no others, at a sharp turn, along a curve's many small turns, and at a dot.
TEST(RoundStrokeParts, HoldThePointsWithinHalfTheWidthOfTheRuns) {
    Ring curve;
    for (int i = 0; i <= 100; ++i)
        curve.push_back({20 + i * 0.8, 80 + 20 * std::sin(i * 0.05)});
    const struct {
        const char* name;
        std::vector<Ring> runs;
    } cases[] = {
        {"a sharp turn", {{{10, 10}, {100, 20}, {20, 40}}}},
        {"a curve", {curve}},
        {"a closed run", {{{30, 30}, {90, 30}, {60, 70}, {30, 30}}}},
        {"a dot", {{{50, 50}, {50, 50}}}},
    };
    // A polygon can only approach a round cap, so points within 1/32 of the stroke's border are
    // skipped below.
    const double half = 6, tolerance = 1.0 / 64;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Ring> parts =
            importer::round_stroke_parts(c.runs, half, tolerance, 1000000);
        ASSERT_FALSE(parts.empty());
        int wrong = 0, tried = 0;
        for (double y = 0.3; y < 120; y += 0.53)
            for (double x = 0.2; x < 120; x += 0.49) {
                const Point p{x, y};
                // Runs are measured open, which is why the closed run repeats its first point.
                const double d = nearest_edge(p, c.runs, false);
                if (std::fabs(d - half) < 2 * tolerance) continue;
                ++tried;
                // The parts are wound together because they may overlap. A part turning the other
                // way would subtract, so the sum has to stay positive throughout the stroke.
                wrong += (winding(p, parts) > 0) != (d < half);
            }
        EXPECT_GT(tried, 40000);
        EXPECT_EQ(wrong, 0);
        // A budget of 8 is too small even for the dot, and the answer is then empty, not a partial
        // stroke.
        EXPECT_TRUE(importer::round_stroke_parts(c.runs, half, tolerance, 8).empty());
    }
}
