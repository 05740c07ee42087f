// The CP437 glyphs: letters from the graphics font with their rows doubled, the box-drawing
// and block characters built from their strokes, so that frames join from cell to cell.
#include "platform/backends/cp437_glyphs.h"

#include <cstddef>

#include "platform/graphics/font8x8.h"

namespace platform::backends {

namespace {

// Stroke weights of the box characters 0xB3-0xDA: up, down, left, right (0 none, 1 single,
// 2 double).
constexpr uint8_t kBoxes[40][4] = {
    {1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 2, 0}, {2, 2, 1, 0}, {0, 2, 1, 0}, {0, 1, 2, 0},
    {2, 2, 2, 0}, {2, 2, 0, 0}, {0, 2, 2, 0}, {2, 0, 2, 0}, {2, 0, 1, 0}, {1, 0, 2, 0},
    {0, 1, 1, 0}, {1, 0, 0, 1}, {1, 0, 1, 1}, {0, 1, 1, 1}, {1, 1, 0, 1}, {0, 0, 1, 1},
    {1, 1, 1, 1}, {1, 1, 0, 2}, {2, 2, 0, 1}, {2, 0, 0, 2}, {0, 2, 0, 2}, {2, 0, 2, 2},
    {0, 2, 2, 2}, {2, 2, 0, 2}, {0, 0, 2, 2}, {2, 2, 2, 2}, {1, 0, 2, 2}, {2, 0, 1, 1},
    {0, 1, 2, 2}, {0, 2, 1, 1}, {2, 0, 0, 1}, {1, 0, 0, 2}, {0, 1, 0, 2}, {0, 2, 0, 1},
    {2, 2, 1, 1}, {1, 1, 2, 2}, {1, 0, 1, 0}, {0, 1, 0, 1},
};

// The accented letters 0x80-0xA5 drawn as their base letters.
constexpr char kBaseLetters[] = "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounN";

constexpr int kMidX = 3, kMidY = 7;
constexpr int kDoubleX[2] = {2, 5}, kDoubleY[2] = {5, 9};

void set(Glyph16& g, int x, int y) {
    if (x >= 0 && x < kGlyphWidth && y >= 0 && y < kGlyphHeight)
        g[static_cast<std::size_t>(y)] |= static_cast<uint8_t>(0x80 >> x);
}

void vertical(Glyph16& g, int x, int from, int to) {
    for (int y = from; y <= to; ++y)
        set(g, x, y);
}

void horizontal(Glyph16& g, int y, int from, int to) {
    for (int x = from; x <= to; ++x)
        set(g, x, y);
}

Glyph16 box(const uint8_t* w) {
    Glyph16 g{};
    const bool up = w[0], down = w[1], left = w[2], right = w[3];
    const bool any_vertical = up || down, any_horizontal = left || right;
    // Each stroke runs from the edge of the cell to the middle, so neighbours join. The two
    // lines of a double stroke stop where they meet the strokes across them: the line on the
    // side of a crossing stroke stops at its inner line, the other at its outer one.
    if (w[0] == 1) vertical(g, kMidX, 0, kMidY);
    if (w[1] == 1) vertical(g, kMidX, kMidY, kGlyphHeight - 1);
    if (w[2] == 1) horizontal(g, kMidY, 0, kMidX);
    if (w[3] == 1) horizontal(g, kMidY, kMidX, kGlyphWidth - 1);
    for (int side = 0; side < 2; ++side) {
        const bool across_v = side == 0 ? left : right; // a horizontal stroke on this line's side
        const bool across_h = side == 0 ? up : down;    // a vertical stroke on this line's side
        int x = kDoubleX[side], y = kDoubleY[side];
        if (w[0] == 2)
            vertical(g, x, 0, across_v ? kDoubleY[0] : any_horizontal ? kDoubleY[1] : kMidY);
        if (w[1] == 2)
            vertical(g, x,
                     across_v         ? kDoubleY[1]
                     : any_horizontal ? kDoubleY[0]
                                      : kMidY,
                     kGlyphHeight - 1);
        if (w[2] == 2)
            horizontal(g, y, 0, across_h ? kDoubleX[0] : any_vertical ? kDoubleX[1] : kMidX);
        if (w[3] == 2)
            horizontal(g, y,
                       across_h       ? kDoubleX[1]
                       : any_vertical ? kDoubleX[0]
                                      : kMidX,
                       kGlyphWidth - 1);
    }
    return g;
}

Glyph16 doubled(unsigned char c) {
    Glyph16 g{};
    const uint8_t* rows = graphics::glyph_rows(c);
    for (int y = 0; y < 8; ++y)
        g[static_cast<std::size_t>(2 * y)] = g[static_cast<std::size_t>(2 * y + 1)] = rows[y];
    return g;
}

Glyph16 pattern(uint8_t even, uint8_t odd) {
    Glyph16 g{};
    for (int y = 0; y < kGlyphHeight; ++y)
        g[static_cast<std::size_t>(y)] = y % 2 ? odd : even;
    return g;
}

Glyph16 rows_lit(int from, int to, uint8_t bits) {
    Glyph16 g{};
    for (int y = from; y <= to; ++y)
        g[static_cast<std::size_t>(y)] = bits;
    return g;
}

// A triangle pointing right (or left), for the arrows of lists and menus.
Glyph16 pointer(bool right) {
    Glyph16 g{};
    for (int i = 0; i < 5; ++i) {
        int x0 = right ? 1 : 6 - i, x1 = right ? 1 + i : 6;
        horizontal(g, 3 + i, x0, x1);
        horizontal(g, 11 - i, x0, x1);
    }
    return g;
}

Glyph16 triangle(bool up) {
    Glyph16 g{};
    for (int i = 0; i < 4; ++i)
        horizontal(g, up ? 5 + i : 10 - i, 3 - i, 3 + i);
    return g;
}

Glyph16 arrow(int dx, int dy) {
    Glyph16 g{};
    if (dx == 0) {
        vertical(g, kMidX, 3, 12);
        int tip = dy < 0 ? 3 : 12;
        for (int i = 1; i <= 3; ++i)
            horizontal(g, tip - dy * i, kMidX - i, kMidX + i);
    } else {
        horizontal(g, kMidY, 0, 7);
        int tip = dx > 0 ? 7 : 0;
        for (int i = 1; i <= 3; ++i)
            vertical(g, tip - dx * i, kMidY - i, kMidY + i);
    }
    return g;
}

Glyph16 hollow_box() {
    Glyph16 g{};
    horizontal(g, 4, 1, 6);
    horizontal(g, 11, 1, 6);
    vertical(g, 1, 4, 11);
    vertical(g, 6, 4, 11);
    return g;
}

Glyph16 make(int code) {
    if (code >= 0x20 && code <= 0x7E) return doubled(static_cast<unsigned char>(code));
    if (code >= 0xB3 && code <= 0xDA) return box(kBoxes[code - 0xB3]);
    if (code >= 0x80 && code <= 0xA5)
        return doubled(static_cast<unsigned char>(kBaseLetters[code - 0x80]));
    switch (code) {
    case 0x00:
    case 0xFF:
        return Glyph16{};
    case 0x10:
        return pointer(true);
    case 0x11:
        return pointer(false);
    case 0x18:
        return arrow(0, -1);
    case 0x19:
        return arrow(0, 1);
    case 0x1A:
        return arrow(1, 0);
    case 0x1B:
        return arrow(-1, 0);
    case 0x1E:
        return triangle(true);
    case 0x1F:
        return triangle(false);
    case 0xB0:
        return pattern(0x88, 0x22);
    case 0xB1:
        return pattern(0xAA, 0x55);
    case 0xB2:
        return pattern(0x77, 0xDD);
    case 0xDB:
        return rows_lit(0, 15, 0xFF);
    case 0xDC:
        return rows_lit(8, 15, 0xFF);
    case 0xDD:
        return rows_lit(0, 15, 0xF0);
    case 0xDE:
        return rows_lit(0, 15, 0x0F);
    case 0xDF:
        return rows_lit(0, 7, 0xFF);
    case 0xF9:
    case 0xFA:
        return rows_lit(7, 8, 0x18);
    case 0xFE:
        return rows_lit(5, 10, 0x3C);
    default:
        return hollow_box();
    }
}

} // namespace

const Glyph16& cp437_glyph(uint8_t code) {
    static const auto table = [] {
        std::array<Glyph16, 256> t{};
        for (int c = 0; c < 256; ++c)
            t[static_cast<std::size_t>(c)] = make(c);
        return t;
    }();
    return table[code];
}

} // namespace platform::backends
