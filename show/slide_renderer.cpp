// The slide renderer: header, vectors, offset and common-endpoint vectors, fills and colours.
#include "show/slide_renderer.h"

#include <vector>

#include "core/loaded_show.h"
#include "core/slide_walk.h"
#include "platform/graphics/bgi.h"
#include "platform/graphics/drawn_vectors.h"
#include "show/slide_fit.h"

namespace show {

namespace {

namespace gfx = platform::graphics;

// The two-colour modes draw a fixed colour in this one.
constexpr int kTwoColourScreenColour = 6;

// Slide points to the points of the slide's box on the screen (the whole screen, stretched).
// Product, quotient, then the subtraction, in double; only the result is truncated. A slide with
// many records maps through tables of every 16-bit value, filled by the same formula, so that its
// points cost a look-up instead of two divisions.
class Mapping {
  public:
    void set_extents(int16_t high_x, int16_t high_y, const ScreenBox& box) {
        m_high_x = high_x;
        m_high_y = high_y;
        m_left = box.left;
        m_top = box.top;
        m_max_x = box.right - box.left;
        m_max_y = box.bottom - box.top;
    }
    bool drawable() const { return m_high_x != 0 && m_high_y != 0; }

    int x(int16_t sx) {
        if (!m_tables.empty()) return m_tables[static_cast<uint16_t>(sx)];
        count();
        return map_x(sx);
    }
    int y(int16_t sy) {
        if (!m_tables.empty()) return m_tables[65536 + static_cast<uint16_t>(sy)];
        count();
        return map_y(sy);
    }

    // Where the point lies within its pixel, for a display that draws finer than the screen:
    // unrounded, and at the pixel's centre when the slide's units are the screen's pixels.
    gfx::DrawnVectors::FinePoint fine(core::SlidePoint p) const {
        const double centre =
            core::units_are_pixels(m_high_x, m_high_y, m_max_x, m_max_y) ? 0.5 : 0.0;
        return {static_cast<float>(m_left + static_cast<double>(p.x) * m_max_x / m_high_x + centre),
                static_cast<float>(m_top + m_max_y - static_cast<double>(p.y) * m_max_y / m_high_y +
                                   centre)};
    }

    bool between_pixels(const core::SlidePoint* points, int count) const {
        return core::fill_between_pixels(points, count, m_high_x, m_high_y, m_max_x, m_max_y);
    }

  private:
    static constexpr int kPointsBeforeTables = 1 << 16;

    int map_x(int16_t sx) const {
        return m_left + static_cast<int>(static_cast<double>(sx) * m_max_x / m_high_x);
    }
    int map_y(int16_t sy) const {
        return m_top + static_cast<int>(m_max_y - static_cast<double>(sy) * m_max_y / m_high_y);
    }

    void count() {
        if (++m_points < kPointsBeforeTables) return;
        m_tables.resize(2 * 65536);
        for (int v = -32768; v <= 32767; ++v) {
            auto s = static_cast<int16_t>(v);
            m_tables[static_cast<uint16_t>(s)] = map_x(s);
            m_tables[65536 + static_cast<uint16_t>(s)] = map_y(s);
        }
    }

    int m_left = 0, m_top = 0, m_max_x = 0, m_max_y = 0;
    int16_t m_high_x = 0, m_high_y = 0;
    int m_points = 0;
    std::vector<int> m_tables;
};

void set_colour(int c, int16_t fixed_colour, int max_colour) {
    const int screen = fixed_colour < 0  ? core::screen_colour(c, max_colour)
                       : max_colour == 1 ? kTwoColourScreenColour
                                         : fixed_colour;
    gfx::set_fill_style(gfx::kSolidFill, screen);
    gfx::set_color(screen);
}

// Draws the records of one slide with the graphics library.
class ScreenDrawing {
  public:
    ScreenDrawing(int16_t fixed_colour)
        : m_fixed_colour(fixed_colour), m_max_colour(gfx::get_max_color()),
          m_keeping(gfx::keeping_drawn_vectors()) {}

    void extents(int16_t high_x, int16_t high_y) {
        const ScreenBox box = slide_box(high_x, high_y);
        m_map.set_extents(high_x, high_y, box);
        remember_drawn_slide_box(box);
    }

    void vector(core::SlidePoint from, core::SlidePoint to) {
        if (!m_map.drawable()) return;
        if (m_keeping) gfx::next_line_lies_at(m_map.fine(from), m_map.fine(to));
        gfx::move_to(m_map.x(from.x), m_map.y(from.y));
        gfx::line_to(m_map.x(to.x), m_map.y(to.y));
    }

    void colour(int c) { set_colour(c, m_fixed_colour, m_max_colour); }

    void fill(const core::SlidePoint* points, int count) {
        if (!m_map.drawable()) return;
        gfx::Point screen[core::kMaxFillVertices + 1];
        for (int i = 0; i < count; ++i)
            screen[i] = gfx::Point{m_map.x(points[i].x), m_map.y(points[i].y)};
        screen[count] = screen[0];
        if (m_keeping && m_map.between_pixels(points, count)) {
            gfx::DrawnVectors::FinePoint fine[core::kMaxFillVertices + 1];
            for (int i = 0; i < count; ++i)
                fine[i] = m_map.fine(points[i]);
            fine[count] = fine[0];
            gfx::next_polygon_lies_at(fine, count + 1);
        }
        gfx::fill_poly(count + 1, screen);
    }

  private:
    Mapping m_map;
    int16_t m_fixed_colour;
    int m_max_colour;
    bool m_keeping;
};

} // namespace

void draw_slide(FILE* stream, int16_t colour) {
    ScreenDrawing drawing(colour);
    core::walk_slide(stream, drawing);
}

namespace {

// Takes the records and does nothing with them.
struct NoDrawing {
    void extents(int16_t, int16_t) {}
    void vector(core::SlidePoint, core::SlidePoint) {}
    void colour(int) {}
    void fill(const core::SlidePoint*, int) {}
};

} // namespace

bool slide_is_whole(FILE* stream) {
    NoDrawing nothing;
    return core::walk_slide(stream, nothing);
}

void draw_slide(std::string_view bytes, int16_t colour) {
    FILE* f = core::open_bytes(bytes);
    if (!f) return;
    draw_slide(f, colour);
    std::fclose(f);
}

bool slide_is_whole(std::string_view bytes) {
    FILE* f = core::open_bytes(bytes);
    if (!f) return false;
    const bool whole = slide_is_whole(f);
    std::fclose(f);
    return whole;
}

} // namespace show
