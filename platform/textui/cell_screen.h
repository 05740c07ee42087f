// The 80 x 25 text screen as a buffer of cells: a CP437 character and a PC attribute each.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace platform::textui {

inline constexpr int kColumns = 80;
inline constexpr int kRows = 25;

struct TextCell {
    uint8_t character = ' ';
    uint8_t attribute = 0x07;
    bool operator==(const TextCell&) const = default;
};

struct CellScreen {
    std::array<TextCell, kColumns * kRows> cells{};
    // Counts changes, so a backend presents only what was drawn.
    uint64_t generation = 0;

    TextCell at(int row, int column) const {
        return cells[static_cast<size_t>(row) * kColumns + column];
    }
    // Writes a cell; cells outside the screen are ignored.
    void put(int row, int column, uint8_t character, uint8_t attribute);
    // The characters of a row as UTF-8 (CP437 mapped to Unicode).
    std::string row_text(int row) const;
};

// The one text screen of the program.
CellScreen& screen();

// The Unicode character of a CP437 code.
char32_t cp437_to_unicode(uint8_t code);

} // namespace platform::textui
