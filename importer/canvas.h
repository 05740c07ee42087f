// The picture an import paints before it becomes a slide: a grid of slide colours, one cell a
// pixel of the screen the slide is made for (640 x 480 unless asked), and the thin lines drawn
// as vectors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace importer {

// A point on the screen, in pixels: x to the right, y down; pixel (i, j) spans [i, i + 1) x
// [j, j + 1) and is painted when its centre is inside.
struct Point {
    double x = 0;
    double y = 0;
};

// The cross product of o->a and o->b: positive when b lies left of o->a, twice the triangle's
// area.
inline double cross(Point o, Point a, Point b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// One closed ring of a region, or one open run of a line.
using Ring = std::vector<Point>;

enum class FillRule { NonZero, EvenOdd };

// A thin line, kept as a vector record.
struct Line {
    Point from, to;
    int colour = 0;
};

// A filled region kept exact: convex pieces of at most 10 vertices, drawn over the painted pixels
// after the lines kept before it.
struct Region {
    std::vector<Ring> pieces;
    int colour = 0;
    size_t lines_before = 0;
};

class Canvas {
  public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;
    static constexpr int16_t kEmpty = -1;

    Canvas(int width = kWidth, int height = kHeight);
    int width() const { return m_width; }
    int height() const { return m_height; }
    // Paints the pixels inside the rings (closed, however many, holes by the rule).
    void fill(const std::vector<Ring>& rings, FillRule rule, int colour);
    // Paints the pixels within half the width of the runs (round ends and joins); a closed run
    // repeats its first point at its end.
    void stroke(const std::vector<Ring>& runs, double width, int colour);
    // Keeps a line of a pixel's width, drawn after the painted pixels.
    void line(Point from, Point to, int colour);
    // Keeps a region of convex pieces, drawn after the painted pixels and the lines kept so far.
    void region(std::vector<Ring> pieces, int colour);
    // Paints every pixel: the page under a drawing.
    void paint_all(int colour);
    // Paints one pixel, for pictures.
    void set(int x, int y, int colour);

    int16_t at(int x, int y) const { return m_cells[static_cast<size_t>(y) * m_width + x]; }
    const std::vector<Line>& lines() const { return m_lines; }
    const std::vector<Region>& regions() const { return m_regions; }

  private:
    int m_width, m_height;
    std::vector<int16_t> m_cells;
    std::vector<Line> m_lines;
    std::vector<Region> m_regions;
};

} // namespace importer
