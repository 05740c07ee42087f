// Braille and half-block pictures of the framebuffer, and the escape sequences that draw them.
#include "platform/backends/terminal_picture.h"

#include <algorithm>
#include <array>

#include "platform/graphics/cad_palette.h"
#include "platform/unicode/utf8.h"

namespace platform::backends {

namespace {

// The braille bit of each dot of a 2 x 4 cell, by row and column.
constexpr uint8_t kBrailleBit[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};

// EGA colour numbers to the terminal's 16 foreground colours (30-37 normal, 90-97 bright).
constexpr int kAnsi[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};

constexpr char32_t kUpperHalf = U'\u2580';
constexpr char32_t kFullBlock = U'\u2588';

int dots_across(CellStyle style) {
    return style == CellStyle::Braille ? 2 : 1;
}
int dots_down(CellStyle style) {
    return style == CellStyle::Braille ? 4 : 2;
}

// The framebuffer range [first, last) that dot i of n covers along an axis of `size` pixels.
struct Span {
    int first, last;
};

std::vector<Span> spans(int dots, int size) {
    std::vector<Span> result(static_cast<size_t>(dots));
    for (int i = 0; i < dots; ++i) {
        int first = static_cast<int>(static_cast<long>(i) * size / dots);
        int last = static_cast<int>(static_cast<long>(i + 1) * size / dots);
        result[static_cast<size_t>(i)] = {first, std::max(last, first + 1)};
    }
    return result;
}

// The colour that most of a block's lit pixels have; 0 when none is lit.
uint8_t dominant(const std::array<int, 16>& votes) {
    int best = 0;
    for (int c = 1; c < 16; ++c)
        if (votes[c] > votes[best] || (best == 0 && votes[c] > 0)) best = c;
    return static_cast<uint8_t>(votes[best] > 0 ? best : 0);
}

// The terminal shows the 16 colours: each index as the one it stands for (0 unlit); in a
// two-colour mode white; on svga the nearest of the 16, never black for a colour that is lit.
const std::array<uint8_t, 256>& shown_colours(const Framebuffer& fb) {
    auto table = [](auto colour_of) {
        std::array<uint8_t, 256> t{};
        for (int i = 1; i < 256; ++i)
            t[static_cast<size_t>(i)] = colour_of(static_cast<uint8_t>(i));
        return t;
    };
    static const auto two = table([](uint8_t) { return uint8_t{15}; });
    static const auto ega = table([](uint8_t i) { return static_cast<uint8_t>(i & 0x0F); });
    static const auto cad = table([](uint8_t i) {
        const uint8_t nearest = graphics::nearest_ega(graphics::cad_rgb(i));
        return nearest ? nearest : uint8_t{8};
    });
    return fb.two_colours ? two : fb.cad_colours ? cad : ega;
}

} // namespace

PictureArea picture_area(int terminal_columns, int terminal_rows, CellStyle) {
    // A cell is twice as high as it is wide, so 4:3 takes 8 columns for every 3 rows.
    PictureArea a;
    a.rows = std::max(1, std::min(terminal_rows, terminal_columns * 3 / 8));
    a.columns = std::max(1, std::min(terminal_columns, a.rows * 8 / 3));
    a.left = std::max(0, (terminal_columns - a.columns) / 2);
    a.top = std::max(0, (terminal_rows - a.rows) / 2);
    return a;
}

void TerminalPicture::compose(const Framebuffer& fb, const PictureArea& area, CellStyle style) {
    m_area = area;
    const int across = dots_across(style), down = dots_down(style);
    const std::vector<Span> xs = spans(area.columns * across, fb.width);
    const std::vector<Span> ys = spans(area.rows * down, fb.height);
    m_cells.assign(static_cast<size_t>(area.columns) * area.rows, Cell{});
    const std::array<uint8_t, 256>& shown = shown_colours(fb);
    for (int row = 0; row < area.rows; ++row) {
        for (int column = 0; column < area.columns; ++column) {
            Cell& cell = m_cells[static_cast<size_t>(row) * area.columns + column];
            std::array<int, 16> votes{};
            std::array<uint8_t, 2> halves{};
            uint8_t bits = 0;
            for (int dy = 0; dy < down; ++dy) {
                std::array<int, 16> half_votes{};
                for (int dx = 0; dx < across; ++dx) {
                    const Span& sx = xs[static_cast<size_t>(column * across + dx)];
                    const Span& sy = ys[static_cast<size_t>(row * down + dy)];
                    bool lit = false;
                    for (int y = sy.first; y < sy.last; ++y) {
                        const uint8_t* p = &fb.pixels[static_cast<size_t>(y) * fb.width];
                        for (int x = sx.first; x < sx.last; ++x) {
                            const uint8_t colour = shown[p[x]];
                            if (!colour) continue;
                            lit = true;
                            ++votes[colour];
                            ++half_votes[colour];
                        }
                    }
                    if (lit && style == CellStyle::Braille) bits |= kBrailleBit[dy][dx];
                }
                if (style == CellStyle::HalfBlocks) halves[dy] = dominant(half_votes);
            }
            if (style == CellStyle::Braille) {
                cell.glyph = bits ? static_cast<char32_t>(0x2800 + bits) : U' ';
                cell.foreground = bits ? dominant(votes) : 7;
                cell.background = 0;
            } else if (halves[0] == halves[1]) {
                cell.glyph = halves[0] ? kFullBlock : U' ';
                cell.foreground = halves[0] ? halves[0] : 7;
                cell.background = 0;
            } else {
                cell.glyph = kUpperHalf;
                cell.foreground = halves[0];
                cell.background = halves[1];
            }
        }
    }
    // Text in the picture as the terminal's own text: the font's pixels would be dots no one
    // can read. Each label starts in the cell of its first pixel and is cut at the area's edge;
    // lines closer together than a cell's height (a page of help) each take the next free row.
    struct Taken {
        int row, first, last;
    };
    std::vector<Taken> taken;
    for (const graphics::TextLabel& label : fb.labels) {
        if (fb.width <= 0 || fb.height <= 0) break;
        int row = label.y * area.rows / fb.height;
        int column = label.x * area.columns / fb.width;
        const int last = column + static_cast<int>(label.text.size()) - 1;
        for (bool moved = true; moved && row < area.rows;) {
            moved = false;
            for (const Taken& t : taken)
                if (t.row == row && t.first <= last && column <= t.last) {
                    ++row;
                    moved = true;
                    break;
                }
        }
        if (row < 0 || row >= area.rows) continue;
        taken.push_back({row, column, last});
        const uint8_t colour = shown[label.colour] ? shown[label.colour] : 7;
        for (unsigned char ch : label.text) {
            if (column >= area.columns) break;
            if (column >= 0) {
                Cell& cell = m_cells[static_cast<size_t>(row) * area.columns + column];
                cell.glyph = ch >= 32 && ch < 127 ? static_cast<char32_t>(ch) : U'?';
                cell.foreground = colour;
                cell.background = 0;
            }
            ++column;
        }
    }
}

std::string TerminalPicture::changes_since(const std::vector<Cell>& previous) const {
    std::string out;
    const bool all = previous.size() != m_cells.size();
    int fg = -1, bg = -1;
    int next_row = -1, next_column = -1;
    for (int row = 0; row < m_area.rows; ++row) {
        for (int column = 0; column < m_area.columns; ++column) {
            size_t i = static_cast<size_t>(row) * m_area.columns + column;
            const Cell& cell = m_cells[i];
            if (!all && previous[i] == cell) continue;
            int r = m_area.top + row, c = m_area.left + column;
            if (r != next_row || c != next_column)
                out += "\x1b[" + std::to_string(r + 1) + ";" + std::to_string(c + 1) + "H";
            if (cell.foreground != fg || cell.background != bg) {
                fg = cell.foreground;
                bg = cell.background;
                out += "\x1b[" + std::to_string(kAnsi[fg & 15]) + ";" +
                       std::to_string(kAnsi[bg & 15] + 10) + "m";
            }
            append_utf8(out, cell.glyph);
            next_row = r;
            next_column = c + 1;
        }
    }
    return out;
}

void TerminalPicture::cell_to_pixel(const Framebuffer& fb, const PictureArea& area, CellStyle,
                                    int column, int row, int& x, int& y) {
    int c = std::clamp(column - area.left, 0, area.columns - 1);
    int r = std::clamp(row - area.top, 0, area.rows - 1);
    x = static_cast<int>((2L * c + 1) * fb.width / (2L * area.columns));
    y = static_cast<int>((2L * r + 1) * fb.height / (2L * area.rows));
}

} // namespace platform::backends
