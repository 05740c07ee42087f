// Walking a slide's records in order, for every reader that draws them: the screen, vectors.
#pragma once

#include <cstdint>
#include <cstdio>

#include "core/sld_format.h"

namespace core {

// A fill holds at most 10 vertices.
inline constexpr int kMaxFillVertices = 10;

// A point in slide units.
struct SlidePoint {
    int16_t x = 0, y = 0;
};

// Bytes of a slide from a stream, in the slide's byte order once its header has said it. A
// seekable stream is read a block at a time into the reader's own buffer; what was read past
// the slide is given back to the stream at the end.
class SlideReader {
  public:
    explicit SlideReader(FILE* f) : m_file(f), m_buffered(std::ftell(f) >= 0) {}
    ~SlideReader() {
        if (m_at < m_end) std::fseek(m_file, -static_cast<long>(m_end - m_at), SEEK_CUR);
    }
    SlideReader(const SlideReader&) = delete;
    SlideReader& operator=(const SlideReader&) = delete;

    bool byte(int& out) {
        if (m_at == m_end && !refill()) {
            out = EOF;
            return false;
        }
        out = *m_at++;
        return true;
    }

    bool skip(int n) {
        int c;
        while (n-- > 0)
            if (!byte(c)) return false;
        return true;
    }

    bool word(int16_t& out) {
        int a, b;
        if (m_end - m_at >= 2) {
            a = m_at[0];
            b = m_at[1];
            m_at += 2;
        } else if (!byte(a) || !byte(b)) {
            return false;
        }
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
    bool refill() {
        if (!m_buffered) {
            const int c = getc_unlocked(m_file);
            if (c == EOF) return false;
            m_buffer[0] = static_cast<unsigned char>(c);
            m_at = m_buffer;
            m_end = m_buffer + 1;
            return true;
        }
        const size_t n = std::fread(m_buffer, 1, sizeof m_buffer, m_file);
        m_at = m_buffer;
        m_end = m_buffer + n;
        return n > 0;
    }

    FILE* m_file;
    bool m_buffered;
    bool m_big_endian = false;
    unsigned char m_buffer[16384];
    unsigned char* m_at = m_buffer;
    unsigned char* m_end = m_buffer;
};

namespace slide_walk_detail {

inline int8_t signed_byte(int b) {
    return static_cast<int8_t>(static_cast<uint8_t>(b));
}

inline int16_t swapped(int16_t v) {
    auto u = static_cast<uint16_t>(v);
    return static_cast<int16_t>(static_cast<uint16_t>(u >> 8 | u << 8));
}

// A fill runs from its start record to its end record, the first later record with a negative
// Y: the count in the start record is not trusted, since current CAD programs write one more
// than the vertices they store. A fill of more vertices than the format holds is dropped
// whole. False when the stream ended inside the fill.
template <class Visitor> bool walk_fill(SlideReader& in, Visitor& visitor) {
    int16_t count, y;
    if (!in.word(count) || !in.word(y)) return false;
    SlidePoint points[kMaxFillVertices];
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
        points[kept++] = SlidePoint{vx, vy};
    }
    if (kept > 0 && !overflow) visitor.fill(points, kept);
    return true;
}

} // namespace slide_walk_detail

// Reads one slide from the stream's position and hands its records to the visitor in order:
// `extents(high_x, high_y)` once after the header, then `vector(from, to)` for every kind of
// vector, `colour(number)` and `fill(points, count)`. Stops after the end record (or where the
// stream ends or the header is no slide's) and leaves the stream there. True when the end
// record came: the slide is whole.
template <class Visitor> bool walk_slide(FILE* stream, Visitor& visitor) {
    using namespace slide_walk_detail;
    SlideReader in(stream);
    int level;
    int16_t high_x, high_y;
    if (!in.skip(sld::kBytesBeforeLevel) || !in.byte(level) || !in.word(high_x) || !in.word(high_y))
        return false;
    if (level == sld::kOldLevel) {
        if (!in.skip(sld::kOldHeaderRest)) return false;
    } else {
        // The byte-order test number 0x1234 closes the new header; read as little-endian it
        // shows a slide written big-endian.
        int16_t aspect_lo, aspect_hi, fill_flag, test;
        if (!in.word(aspect_lo) || !in.word(aspect_hi) || !in.word(fill_flag) || !in.word(test))
            return false;
        if (static_cast<uint16_t>(test) == sld::kByteOrderTestSwapped) {
            in.use_big_endian();
            high_x = swapped(high_x);
            high_y = swapped(high_y);
        }
    }
    visitor.extents(high_x, high_y);

    int16_t last_x = 0, last_y = 0;
    for (;;) {
        int low, high;
        if (!in.head(low, high)) return false;
        if (high <= sld::kHighestVectorByte) {
            auto fx = static_cast<int16_t>(static_cast<uint16_t>(low | high << 8));
            int16_t fy, tx, ty;
            if (!in.word(fy) || !in.word(tx) || !in.word(ty)) return false;
            visitor.vector(SlidePoint{fx, fy}, SlidePoint{tx, ty});
            last_x = fx;
            last_y = fy;
            continue;
        }
        switch (high) {
        case sld::kOffsetVector: {
            int b1, b2, b3;
            if (!in.byte(b1) || !in.byte(b2) || !in.byte(b3)) return false;
            auto fx = static_cast<int16_t>(last_x + signed_byte(low));
            auto fy = static_cast<int16_t>(last_y + signed_byte(b1));
            auto tx = static_cast<int16_t>(last_x + signed_byte(b2));
            auto ty = static_cast<int16_t>(last_y + signed_byte(b3));
            visitor.vector(SlidePoint{fx, fy}, SlidePoint{tx, ty});
            last_x = fx;
            last_y = fy;
            break;
        }
        case sld::kEndOfFile:
            return true;
        case sld::kSolidFill:
            if (!walk_fill(in, visitor)) return false;
            break;
        case sld::kCommonEndpoint: {
            int b1;
            if (!in.byte(b1)) return false;
            auto nx = static_cast<int16_t>(last_x + signed_byte(low));
            auto ny = static_cast<int16_t>(last_y + signed_byte(b1));
            visitor.vector(SlidePoint{last_x, last_y}, SlidePoint{nx, ny});
            last_x = nx;
            last_y = ny;
            break;
        }
        default: // sld::kColour
            visitor.colour(low);
            break;
        }
    }
}

// The screen colour of a slide's colour number on a screen of `max_colour` + 1 colours: the
// VGA order of the 16, the number itself with the 256 of the CAD index, light grey for a number
// past the 16, and on two-colour screens the one colour they draw in.
int screen_colour(int slide_colour, int max_colour);

// Whether a slide of extents `high_x` x `high_y` has the units of a screen whose largest x and y
// are `max_x`, `max_y`: each of its points is then on a pixel, drawn finer at the pixel's centre
// rather than its corner.
bool units_are_pixels(int high_x, int high_y, int max_x, int max_y);

// Whether a fill says where it lies finer than the screen's pixels: the slide is a whole number
// of its units a screen pixel, more than one, and a point lies between pixels' centres. A fill
// all on pixels' centres is a fill of pixels (every fill of an imported picture), which covers
// their area.
bool fill_between_pixels(const SlidePoint* points, int count, int high_x, int high_y, int max_x,
                         int max_y);

} // namespace core
