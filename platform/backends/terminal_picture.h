// The framebuffer as terminal cells: braille dots (2 x 4 a cell) or half blocks (1 x 2), each
// cell in the colour that most of its lit dots have, scaled to fit at 4:3.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics/framebuffer.h"

namespace platform::backends {

using graphics::Framebuffer;

enum class CellStyle { Braille, HalfBlocks };

struct Cell {
    char32_t glyph = U' ';
    uint8_t foreground = 7;
    uint8_t background = 0;
    bool operator==(const Cell&) const = default;
};

// Where the picture sits in a terminal of the given size, in cells.
struct PictureArea {
    int left = 0, top = 0, columns = 0, rows = 0;
};

PictureArea picture_area(int terminal_columns, int terminal_rows, CellStyle style);

class TerminalPicture {
  public:
    // Composes the framebuffer into the area's cells.
    void compose(const Framebuffer& fb, const PictureArea& area, CellStyle style);
    const std::vector<Cell>& cells() const { return m_cells; }

    // The bytes that bring a terminal showing `previous` (same area) up to these cells; all
    // cells when previous is empty.
    std::string changes_since(const std::vector<Cell>& previous) const;

    // The framebuffer pixel at the centre of a cell (0-based terminal cell).
    static void cell_to_pixel(const Framebuffer& fb, const PictureArea& area, CellStyle style,
                              int column, int row, int& x, int& y);

  private:
    std::vector<Cell> m_cells;
    PictureArea m_area;
};

} // namespace platform::backends
