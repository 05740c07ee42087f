// The slide renderer: header, vectors, offset and common-endpoint vectors, fills and colours.
#include "show/slide_renderer.h"

#include <vector>

#include "core/sld_format.h"
#include "platform/graphics/bgi.h"

namespace show {

namespace {

namespace gfx = platform::graphics;

constexpr const int (&kColourTable)[16] = core::sld::kScreenColours;
// A fill holds at most 10 vertices, plus the closing copy of the first.
constexpr int kMaxFillVertices = 10;
// The two-colour modes draw everything in this colour.
constexpr int kTwoColourScreenColour = 6;

class SlideReader {
  public:
    explicit SlideReader(FILE* f) : m_file(f) {}

    bool byte(int& out) {
        out = getc_unlocked(m_file);
        return out != EOF;
    }

    bool skip(int n) {
        int c;
        while (n-- > 0)
            if (!byte(c)) return false;
        return true;
    }

    bool word(int16_t& out) {
        int a, b;
        if (!byte(a) || !byte(b)) return false;
        out = static_cast<int16_t>(m_big_endian ? (a << 8 | b) : (b << 8 | a));
        return true;
    }

    // The record head: low byte then high byte, in the slide's byte order.
    bool head(int& low, int& high) {
        if (m_big_endian) return byte(high) && byte(low);
        return byte(low) && byte(high);
    }

    void use_big_endian() { m_big_endian = true; }

  private:
    FILE* m_file;
    bool m_big_endian = false;
};

// Slide points to screen points. Product, quotient, then the subtraction, in double; only the
// result is truncated. A slide with many records maps through tables of every 16-bit value,
// filled by the same formula, so that its points cost a look-up instead of two divisions.
class Mapping {
  public:
    Mapping(int max_x, int max_y) : m_max_x(max_x), m_max_y(max_y) {}
    void set_extents(int16_t high_x, int16_t high_y) {
        m_high_x = high_x;
        m_high_y = high_y;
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

  private:
    static constexpr int kPointsBeforeTables = 1 << 16;

    int map_x(int16_t sx) const {
        return static_cast<int>(static_cast<double>(sx) * m_max_x / m_high_x);
    }
    int map_y(int16_t sy) const {
        return static_cast<int>(m_max_y - static_cast<double>(sy) * m_max_y / m_high_y);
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

    int m_max_x, m_max_y;
    int16_t m_high_x = 0, m_high_y = 0;
    int m_points = 0;
    std::vector<int> m_tables;
};

int8_t signed_byte(int b) {
    return static_cast<int8_t>(static_cast<uint8_t>(b));
}

void draw_vector(Mapping& m, int16_t fx, int16_t fy, int16_t tx, int16_t ty) {
    if (!m.drawable()) return;
    gfx::move_to(m.x(fx), m.y(fy));
    gfx::line_to(m.x(tx), m.y(ty));
}

void set_colour(int c, int16_t fixed_colour, int max_colour) {
    if (fixed_colour < 0) {
        // With the 256 colours of the CAD index a slide's colour number is its colour.
        if (max_colour == 255) {
            gfx::set_fill_style(gfx::kSolidFill, c);
            gfx::set_color(c);
            return;
        }
        if (c > max_colour) c = 15;
        if (max_colour == 1) c = kTwoColourScreenColour;
        gfx::set_fill_style(gfx::kSolidFill, kColourTable[c & 0x0F]);
        gfx::set_color(kColourTable[c & 0x0F]);
        return;
    }
    gfx::set_fill_style(gfx::kSolidFill, fixed_colour);
    gfx::set_color(fixed_colour);
    if (max_colour == 1) {
        gfx::set_color(kTwoColourScreenColour);
        gfx::set_fill_style(gfx::kSolidFill, kTwoColourScreenColour);
    }
}

// A fill runs from its start record to its end record, the first later record with a negative
// Y: the count in the start record is not trusted, since current CAD programs write one more
// than the vertices they store. False when the stream ended inside the fill.
bool draw_fill(SlideReader& in, Mapping& m) {
    int16_t count, y;
    if (!in.word(count) || !in.word(y)) return false;
    gfx::Point points[kMaxFillVertices + 1];
    int kept = 0;
    bool overflow = false;
    for (;;) {
        int16_t vx, vy;
        if (!in.skip(2) || !in.word(vx) || !in.word(vy)) return false;
        if (vy < 0) break;
        if (kept == kMaxFillVertices) {
            overflow = true;
            continue;
        }
        points[kept++] = m.drawable() ? gfx::Point{m.x(vx), m.y(vy)} : gfx::Point{0, 0};
    }
    if (kept == 0 || overflow || !m.drawable()) return true;
    points[kept] = points[0];
    gfx::fill_poly(kept + 1, points);
    return true;
}

} // namespace

void draw_slide(FILE* stream, int16_t colour) {
    Mapping m(gfx::get_max_x(), gfx::get_max_y());
    const int max_colour = gfx::get_max_color();
    SlideReader in(stream);
    int level;
    int16_t high_x, high_y;
    if (!in.skip(core::sld::kBytesBeforeLevel) || !in.byte(level) || !in.word(high_x) ||
        !in.word(high_y))
        return;
    if (level == core::sld::kOldLevel) {
        if (!in.skip(core::sld::kOldHeaderRest)) return;
    } else {
        // The byte-order test number 0x1234 closes the new header; read as little-endian it
        // shows a slide written big-endian.
        int16_t aspect_lo, aspect_hi, fill_flag, test;
        if (!in.word(aspect_lo) || !in.word(aspect_hi) || !in.word(fill_flag) || !in.word(test))
            return;
        if (static_cast<uint16_t>(test) == core::sld::kByteOrderTestSwapped) {
            in.use_big_endian();
            auto swap = [](int16_t v) {
                auto u = static_cast<uint16_t>(v);
                return static_cast<int16_t>(static_cast<uint16_t>(u >> 8 | u << 8));
            };
            high_x = swap(high_x);
            high_y = swap(high_y);
        }
    }
    m.set_extents(high_x, high_y);

    int16_t last_x = 0, last_y = 0;
    for (;;) {
        int low, high;
        if (!in.head(low, high)) return;
        if (high <= core::sld::kHighestVectorByte) {
            int16_t fx = static_cast<int16_t>(static_cast<uint16_t>(low | high << 8));
            int16_t fy, tx, ty;
            if (!in.word(fy) || !in.word(tx) || !in.word(ty)) return;
            draw_vector(m, fx, fy, tx, ty);
            last_x = fx;
            last_y = fy;
            continue;
        }
        switch (high) {
        case core::sld::kOffsetVector: {
            int b1, b2, b3;
            if (!in.byte(b1) || !in.byte(b2) || !in.byte(b3)) return;
            auto fx = static_cast<int16_t>(last_x + signed_byte(low));
            auto fy = static_cast<int16_t>(last_y + signed_byte(b1));
            auto tx = static_cast<int16_t>(last_x + signed_byte(b2));
            auto ty = static_cast<int16_t>(last_y + signed_byte(b3));
            draw_vector(m, fx, fy, tx, ty);
            last_x = fx;
            last_y = fy;
            break;
        }
        case core::sld::kEndOfFile:
            return;
        case core::sld::kSolidFill:
            if (!draw_fill(in, m)) return;
            break;
        case core::sld::kCommonEndpoint: {
            int b1;
            if (!in.byte(b1)) return;
            auto nx = static_cast<int16_t>(last_x + signed_byte(low));
            auto ny = static_cast<int16_t>(last_y + signed_byte(b1));
            draw_vector(m, last_x, last_y, nx, ny);
            last_x = nx;
            last_y = ny;
            break;
        }
        default: // core::sld::kColour
            set_colour(low, colour, max_colour);
            break;
        }
    }
}

} // namespace show
