// Drawing kept lines and polygons at device resolution, clipped to the device's pixels.
#include "platform/backends/sharp_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace platform::backends {

namespace {

class Canvas {
  public:
    Canvas(int screen_width, int screen_height, int width, int height, uint32_t background)
        : m_sx(static_cast<double>(width) / screen_width),
          m_sy(static_cast<double>(height) / screen_height), m_width(width), m_height(height),
          m_pixels(static_cast<size_t>(width) * height, background),
          m_column(static_cast<size_t>(std::max(0, screen_width))),
          m_row(static_cast<size_t>(std::max(0, screen_height))) {
        // Where each screen pixel's centre falls, for the lines within the screen: most of a
        // slide's, whose ends then fall within the device.
        for (size_t i = 0; i < m_column.size(); ++i)
            m_column[i] = static_cast<int>(std::lround(x(static_cast<int>(i))));
        for (size_t i = 0; i < m_row.size(); ++i)
            m_row[i] = static_cast<int>(std::lround(y(static_cast<int>(i))));
    }

    // A screen pixel's centre in device pixels.
    double x(int sx) const { return (sx + 0.5) * m_sx - 0.5; }
    // Half a pixel is added and taken off because centres, not corners, are mapped: at a scale of
    // 4, pixel 0 covers device pixels 0 to 3 and its centre is 0.5 * 4 - 0.5 = 1.5.
    double y(int sy) const { return (sy + 0.5) * m_sy - 0.5; }

    void line(graphics::Point a, graphics::Point b, uint32_t colour) {
        if (on_screen(a) && on_screen(b)) {
            walk(m_column[static_cast<size_t>(a.x)], m_row[static_cast<size_t>(a.y)],
                 m_column[static_cast<size_t>(b.x)], m_row[static_cast<size_t>(b.y)], colour);
            return;
        }
        clipped(x(a.x), y(a.y), x(b.x), y(b.y), colour);
    }

    // A line whose ends lie finer than their screen pixels, each where it lies.
    void line(graphics::DrawnVectors::FinePoint a, graphics::DrawnVectors::FinePoint b,
              uint32_t colour) {
        clipped(a.x * m_sx - 0.5, a.y * m_sy - 0.5, b.x * m_sx - 0.5, b.y * m_sy - 0.5, colour);
    }

    // Far ends are brought in first, so a line from far off the screen costs its visible part
    // only.
    void clipped(double ax, double ay, double bx, double by, uint32_t colour) {
        // A half rounds up, as a point on the corner of the screen's first pixel is in it.
        auto device = [](double v) {
            return static_cast<int>(std::floor(std::clamp(v, -1e9, 1e9) + 0.5));
        };
        int x0 = device(ax), y0 = device(ay), x1 = device(bx), y1 = device(by);
        if (!on_device(x0, y0) || !on_device(x1, y1))
            if (!clip(x0, y0, x1, y1)) return;
        walk(x0, y0, x1, y1, colour);
    }

    void walk(int x0, int y0, int x1, int y1, uint32_t colour) {
        // The player's walk: along the major axis, the minor step taken where the error term
        // goes below zero; without checks where both ends lie on the device.
        const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
        const bool along_x = dx >= dy;
        const int length = along_x ? dx : dy, across = along_x ? dy : dx;
        const int step_x = x0 < x1 ? 1 : -1, step_y = y0 < y1 ? 1 : -1;
        int error = length / 2;
        if (on_device(x0, y0) && on_device(x1, y1)) {
            const long major = along_x ? step_x : static_cast<long>(step_y) * m_width;
            const long minor = along_x ? static_cast<long>(step_y) * m_width : step_x;
            uint32_t* pixels = m_pixels.data();
            long at = static_cast<long>(y0) * m_width + x0;
            for (int i = 0; i <= length; ++i) {
                pixels[at] = colour;
                error -= across;
                const long below = error >> 31;
                at += major + (minor & below);
                error += length & static_cast<int>(below);
            }
            return;
        }
        for (int i = 0; i <= length; ++i) {
            plot(x0, y0, colour);
            error -= across;
            if (error < 0) {
                error += length;
                (along_x ? y0 : x0) += along_x ? step_y : step_x;
            }
            (along_x ? x0 : y0) += along_x ? step_x : step_y;
        }
    }

    // A polygon covers what its pixels cover on the screen: the even-odd inside through pixel
    // centres, in `fill`, and each edge swept by a whole screen pixel, in `outline`, as the
    // screen outlines it. Scaled, that is the screen pixels' own area, so fills that tile the
    // screen (a picture made of one-row runs) tile the device too, with no row left between
    // them, and a fill agrees with the screen's picture scaled to the device.
    void polygon(const graphics::Point* points, int n, uint32_t fill, uint32_t outline) {
        // Device coordinates with pixel d spanning [d, d + 1): a screen pixel spans
        // [x * sx, (x + 1) * sx), its centre at (x + 0.5) * sx.
        std::vector<double> px(static_cast<size_t>(n)), py(static_cast<size_t>(n));
        double top = 1e30, bottom = -1e30;
        for (int i = 0; i < n; ++i) {
            px[static_cast<size_t>(i)] = (points[i].x + 0.5) * m_sx;
            py[static_cast<size_t>(i)] = (points[i].y + 0.5) * m_sy;
            top = std::min(top, py[static_cast<size_t>(i)]);
            bottom = std::max(bottom, py[static_cast<size_t>(i)]);
        }
        const double half_x = m_sx / 2, half_y = m_sy / 2;
        const int first = std::max(0, first_centre_from(top - half_y));
        const int last = std::min(m_height, first_centre_from(bottom + half_y)) - 1;
        for (int row = first; row <= last; ++row) {
            const double centre = row + 0.5;
            inside(row, px, py, fill);
            for (int i = 0; i < n; ++i) {
                const size_t a = static_cast<size_t>(i), b = static_cast<size_t>((i + 1) % n);
                const double dy = py[b] - py[a];
                if (centre < std::min(py[a], py[b]) - half_y ||
                    centre >= std::max(py[a], py[b]) + half_y)
                    continue;
                // Where along the edge a screen pixel's square still reaches this row.
                double t0 = 0, t1 = 1;
                if (dy != 0) {
                    t0 = (centre - half_y - py[a]) / dy;
                    t1 = (centre + half_y - py[a]) / dy;
                    if (t0 > t1) std::swap(t0, t1);
                    t0 = std::max(t0, 0.0);
                    t1 = std::min(t1, 1.0);
                }
                const double x0 = px[a] + t0 * (px[b] - px[a]), x1 = px[a] + t1 * (px[b] - px[a]);
                span(row, std::min(x0, x1) - half_x, std::max(x0, x1) + half_x, outline);
            }
        }
    }

    // A polygon whose points lie finer than the screen's pixels: the even-odd inside through
    // device pixel centres, outlined a device pixel wide through its points, as a line is.
    void polygon(const graphics::DrawnVectors::FinePoint* points, int n, uint32_t fill,
                 uint32_t outline) {
        std::vector<double> px(static_cast<size_t>(n)), py(static_cast<size_t>(n));
        double top = 1e30, bottom = -1e30;
        for (size_t i = 0; i < px.size(); ++i) {
            px[i] = points[i].x * m_sx;
            py[i] = points[i].y * m_sy;
            top = std::min(top, py[i]);
            bottom = std::max(bottom, py[i]);
        }
        const int first = std::max(0, first_centre_from(top));
        const int last = std::min(m_height, first_centre_from(bottom)) - 1;
        for (int row = first; row <= last; ++row)
            inside(row, px, py, fill);
        for (int i = 0; i + 1 < n; ++i)
            line(points[i], points[i + 1], outline);
    }

    // Empties the canvas, so it must be the last call.
    std::vector<uint32_t> take() { return std::move(m_pixels); }

  private:
    bool on_screen(graphics::Point p) const {
        return p.x >= 0 && p.y >= 0 && static_cast<size_t>(p.x) < m_column.size() &&
               static_cast<size_t>(p.y) < m_row.size();
    }
    bool on_device(int px, int py) const {
        return px >= 0 && py >= 0 && px < m_width && py < m_height;
    }

    // The row's pixels whose centres are inside the polygon by the even-odd rule.
    void inside(int row, const std::vector<double>& px, const std::vector<double>& py,
                uint32_t colour) {
        const double centre = row + 0.5;
        m_crossings.clear();
        const size_t n = px.size();
        for (size_t a = 0; a < n; ++a) {
            const size_t b = (a + 1) % n;
            if (py[a] == py[b]) continue;
            const double low = std::min(py[a], py[b]), high = std::max(py[a], py[b]);
            if (centre < low || centre >= high) continue;
            m_crossings.push_back(px[a] + (centre - py[a]) / (py[b] - py[a]) * (px[b] - px[a]));
        }
        std::sort(m_crossings.begin(), m_crossings.end());
        for (size_t i = 0; i + 1 < m_crossings.size(); i += 2)
            span(row, m_crossings[i], m_crossings[i + 1], colour);
    }

    // The first device pixel whose centre lies at or after v.
    static int first_centre_from(double v) {
        return static_cast<int>(std::clamp(std::ceil(v - 0.5), -1e9, 1e9));
    }

    // The device pixels of a row whose centres lie in [from, to).
    void span(int row, double from, double to, uint32_t colour) {
        const int left = std::max(0, first_centre_from(from));
        const int right = std::min(m_width, first_centre_from(to));
        if (left >= right) return;
        uint32_t* at = &m_pixels[static_cast<size_t>(row) * m_width];
        std::fill(at + left, at + right, colour);
    }

    void plot(int px, int py, uint32_t colour) {
        // Still needed after clipping, whose margin lets ends lie one pixel off the device.
        if (px < 0 || py < 0 || px >= m_width || py >= m_height) return;
        m_pixels[static_cast<size_t>(py) * m_width + px] = colour;
    }

    // Cohen-Sutherland against the device with a margin of a pixel; false when nothing shows.
    bool clip(int& x0, int& y0, int& x1, int& y1) const {
        double ax = x0, ay = y0, bx = x1, by = y1;
        const double left = -1, top = -1, right = m_width, bottom = m_height;
        auto code = [&](double px, double py) {
            return (px < left) | (px > right) << 1 | (py < top) << 2 | (py > bottom) << 3;
        };
        // Each round moves one end to one edge, and the limit guarantees an end to the loop. With
        // the left edge at -1, a line from (-101,0) to (99,100) starts at (-1,50) instead.
        for (int round = 0; round < 8; ++round) {
            const int ca = code(ax, ay), cb = code(bx, by);
            if (!(ca | cb)) break;
            // Both ends lie beyond the same edge. Past this test the ends are on different sides
            // of the chosen edge, so the divisions below cannot be by zero, and their codes
            // differ, so `out == ca` picks the right end.
            if (ca & cb) return false;
            const int out = ca ? ca : cb;
            double px, py;
            if (out & 1) {
                px = left;
                py = ay + (by - ay) * (left - ax) / (bx - ax);
            } else if (out & 2) {
                px = right;
                py = ay + (by - ay) * (right - ax) / (bx - ax);
            } else if (out & 4) {
                py = top;
                px = ax + (bx - ax) * (top - ay) / (by - ay);
            } else {
                py = bottom;
                px = ax + (bx - ax) * (bottom - ay) / (by - ay);
            }
            (out == ca ? ax : bx) = px;
            (out == ca ? ay : by) = py;
        }
        x0 = static_cast<int>(std::lround(ax));
        y0 = static_cast<int>(std::lround(ay));
        x1 = static_cast<int>(std::lround(bx));
        y1 = static_cast<int>(std::lround(by));
        return true;
    }

    double m_sx, m_sy;
    int m_width, m_height;
    std::vector<uint32_t> m_pixels;
    std::vector<int> m_column, m_row;
    std::vector<double> m_crossings;
};

} // namespace

std::vector<uint32_t> sharp_picture(const graphics::DrawnVectors& vectors,
                                    const std::array<uint32_t, 256>& colours, int screen_width,
                                    int screen_height, int width, int height) {
    Canvas canvas(screen_width, screen_height, width, height, colours[0]);
    const bool fine = vectors.fine.size() == vectors.points.size();
    for (const graphics::DrawnVectors::Shape& s : vectors.shapes) {
        const graphics::Point* p = &vectors.points[s.first];
        if (s.count == 2 && fine)
            canvas.line(vectors.fine[s.first], vectors.fine[s.first + 1], colours[s.colour]);
        else if (s.count == 2)
            canvas.line(p[0], p[1], colours[s.colour]);
        else if (s.fine && fine)
            canvas.polygon(&vectors.fine[s.first], s.count, colours[s.fill], colours[s.colour]);
        else
            canvas.polygon(p, s.count, colours[s.fill], colours[s.colour]);
    }
    return canvas.take();
}

} // namespace platform::backends
