// Slide records to a canvas: the player's mapping of slide units to pixels, kept exactly and
// unrounded, so that a picture rendered at the screen's size lights the pixels the player
// lights and one rendered larger shows the slide's own precision.
#include "exporter/slide_vectors.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/bgi.h"
#include "platform/graphics/framebuffer.h"

namespace exporter {

namespace {

// Whether the polygon is an upright rectangle (a row or a column when flat, a pixel when of one
// point), each point a corner and each edge along an axis, as the importer's fills are; `low`
// and `high` its corners.
bool upright_box(const core::SlidePoint* points, int count, core::SlidePoint& low,
                 core::SlidePoint& high) {
    if (count < 1 || count > 4) return false;
    low = high = points[0];
    for (int i = 1; i < count; ++i) {
        low = {std::min(low.x, points[i].x), std::min(low.y, points[i].y)};
        high = {std::max(high.x, points[i].x), std::max(high.y, points[i].y)};
    }
    for (int i = 0; i < count; ++i) {
        const core::SlidePoint a = points[i], b = points[(i + 1) % count];
        const bool corner = (a.x == low.x || a.x == high.x) && (a.y == low.y || a.y == high.y);
        if (!corner || (a.x != b.x && a.y != b.y)) return false;
    }
    return true;
}

class VectorDrawing {
  public:
    VectorDrawing(VectorCanvas& canvas, const Screen& screen)
        : m_canvas(canvas), m_screen(screen), m_colour(screen.initial_colour) {}
    ~VectorDrawing() {
        if (drawable()) m_canvas.end_slide();
    }

    void extents(int16_t high_x, int16_t high_y) {
        m_high_x = high_x;
        m_high_y = high_y;
        if (!drawable()) return;
        // The player's x * max_x / high_x and max_y - y * max_y / high_y, each as one factor,
        // unrounded: the player lights the pixel that holds the point, so the point is where
        // the page keeps it, its y from the bottom of a page of max_y + 1 rows 1 more than the
        // slide's y scaled. A slide whose units are the screen's pixels has every point on a
        // pixel's corner, where a line would lie half on one row and half on the next: its
        // points are the centres of their pixels instead, half a pixel on.
        const bool pixels = core::units_are_pixels(high_x, high_y, m_screen.max_x, m_screen.max_y);
        m_canvas.begin_slide(SlideScale{static_cast<double>(m_screen.max_x) / high_x,
                                        static_cast<double>(m_screen.max_y) / high_y,
                                        pixels ? 0.5 : 0.0, pixels ? 0.5 : 1.0});
        m_canvas.colour(m_screen.rgb[m_colour & 0xFF]);
    }

    void vector(core::SlidePoint from, core::SlidePoint to) {
        if (drawable()) m_canvas.line(from, to);
    }

    void colour(int c) {
        const int screen = core::screen_colour(c, m_screen.max_colour);
        if (screen == m_colour) return;
        m_colour = screen;
        if (drawable()) m_canvas.colour(m_screen.rgb[m_colour & 0xFF]);
    }

    void fill(const core::SlidePoint* points, int count) {
        if (!drawable()) return;
        core::SlidePoint low, high;
        if (core::fill_between_pixels(points, count, m_high_x, m_high_y, m_screen.max_x,
                                      m_screen.max_y))
            m_canvas.exact_polygon(points, count);
        else if (upright_box(points, count, low, high))
            m_canvas.box(low, high);
        else
            m_canvas.polygon(points, count);
    }

  private:
    bool drawable() const { return m_high_x != 0 && m_high_y != 0; }

    VectorCanvas& m_canvas;
    const Screen& m_screen;
    int16_t m_high_x = 0, m_high_y = 0;
    int m_colour;
};

} // namespace

PagePixel page_pixel(SlideScale scale) {
    // The pixel the player lights for a point spans [x, x + 1) of the page scaled, and its row
    // [y, y + 1) from the bottom, before the offsets.
    return {1 / scale.x, 1 / scale.y, 1 / std::sqrt(scale.x * scale.y), scale.offset_x / scale.x,
            scale.offset_y / scale.y};
}

Screen screen_of_graphics() {
    namespace gfx = platform::graphics;
    const gfx::Framebuffer& fb = gfx::framebuffer();
    Screen s;
    s.max_x = gfx::get_max_x();
    s.max_y = gfx::get_max_y();
    s.max_colour = gfx::get_max_color();
    s.initial_colour = gfx::get_color();
    // A two-colour screen shows every colour but 0 in its one foreground.
    for (int i = 0; i < 256; ++i)
        s.rgb[i] = gfx::palette_rgb(fb, static_cast<uint8_t>(fb.two_colours && i ? 1 : i));
    return s;
}

void draw_slide_vectors(VectorCanvas& canvas, FILE* stream, const Screen& screen, bool clear) {
    if (clear) {
        canvas.colour(screen.rgb[0]);
        canvas.rectangle(0, 0, screen.max_x + 1, screen.max_y + 1);
    }
    VectorDrawing drawing(canvas, screen);
    core::walk_slide(stream, drawing);
}

} // namespace exporter
