// Slide records to cairo paths: the player's mapping of slide units to pixels, kept exactly, so
// that a picture rendered at the screen's size lights the pixels the player lights.
#include "exporter/slide_vectors.h"

#include "core/slide_walk.h"
#include "platform/graphics/bgi.h"
#include "platform/graphics/framebuffer.h"

namespace exporter {

namespace {

void set_rgb(cairo_t* cr, uint32_t rgb) {
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                         (rgb & 0xFF) / 255.0);
}

// Consecutive vectors of one colour go into one path, stroked when the colour changes or a fill
// comes: a million vectors make one path, not a million, and the order of drawing is kept.
class VectorDrawing {
  public:
    VectorDrawing(cairo_t* cr, const Screen& screen) : m_cr(cr), m_screen(screen) {
        cairo_set_line_width(cr, 1.0);
        // Square ends reach the centre of the last pixel and the half beyond it, as a line of
        // the player lights both its end pixels; a line of one point is one pixel.
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
        m_colour = screen.initial_colour;
    }
    ~VectorDrawing() { stroke_pending(); }

    void extents(int16_t high_x, int16_t high_y) {
        m_high_x = high_x;
        m_high_y = high_y;
    }

    void vector(core::SlidePoint from, core::SlidePoint to) {
        if (!drawable()) return;
        if (!m_pending) set_rgb(m_cr, m_screen.rgb[m_colour & 0xFF]);
        cairo_move_to(m_cr, x(from.x), y(from.y));
        cairo_line_to(m_cr, x(to.x), y(to.y));
        m_pending = true;
    }

    void colour(int c) {
        const int screen = core::screen_colour(c, m_screen.max_colour);
        if (screen == m_colour) return;
        stroke_pending();
        m_colour = screen;
    }

    void fill(const core::SlidePoint* points, int count) {
        if (!drawable()) return;
        stroke_pending();
        set_rgb(m_cr, m_screen.rgb[m_colour & 0xFF]);
        cairo_move_to(m_cr, x(points[0].x), y(points[0].y));
        for (int i = 1; i < count; ++i)
            cairo_line_to(m_cr, x(points[i].x), y(points[i].y));
        cairo_close_path(m_cr);
        // The player fills the polygon and draws its outline in the same colour.
        cairo_fill_preserve(m_cr);
        cairo_stroke(m_cr);
    }

  private:
    bool drawable() const { return m_high_x != 0 && m_high_y != 0; }

    // The player's mapping, truncated as it truncates, then to the pixel's centre.
    double x(int16_t sx) const {
        return static_cast<int>(static_cast<double>(sx) * m_screen.max_x / m_high_x) + 0.5;
    }
    double y(int16_t sy) const {
        return static_cast<int>(m_screen.max_y -
                                static_cast<double>(sy) * m_screen.max_y / m_high_y) +
               0.5;
    }

    void stroke_pending() {
        if (!m_pending) return;
        cairo_stroke(m_cr);
        m_pending = false;
    }

    cairo_t* m_cr;
    const Screen& m_screen;
    int16_t m_high_x = 0, m_high_y = 0;
    int m_colour;
    bool m_pending = false;
};

} // namespace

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

void draw_slide_vectors(cairo_t* cr, FILE* stream, const Screen& screen, bool clear) {
    cairo_save(cr);
    if (clear) {
        set_rgb(cr, screen.rgb[0]);
        cairo_rectangle(cr, 0, 0, screen.max_x + 1, screen.max_y + 1);
        cairo_fill(cr);
    }
    {
        VectorDrawing drawing(cr, screen);
        core::walk_slide(stream, drawing);
    }
    cairo_restore(cr);
}

} // namespace exporter
