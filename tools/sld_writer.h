// Builds AutoCAD slide bytes record by record: for the slide tool, the demo and test fixtures.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tools {

// Every field of a slide header, for writing back exactly what a file held. Left unset, the
// aspect ratio is the extents' and the byte-order test the one that says the chosen order.
struct SldHeader {
    int16_t high_x = 0;
    int16_t high_y = 0;
    int level = 2;
    bool big_endian = false; // level 2 only
    bool ratio_set = false;
    double old_ratio = 0;   // level 1: a double
    int32_t ratio = 0;      // level 2: ten millions times the ratio
    uint16_t fill_flag = 0; // the hardware-fill word
    uint8_t filler = 0;     // level 1: the last byte
    bool test_set = false;
    uint16_t test = 0; // level 2: the byte-order word as a little-endian reader sees it
};

// The aspect-ratio field of a level-2 header when none is given: ten million times HIGHX over
// HIGHY (ten million for a HIGHY of 0); nullopt when that passes what the 32-bit field holds.
std::optional<int32_t> plain_ratio(int16_t high_x, int16_t high_y);

class SldBytes {
  public:
    // The header: level 1 (34 bytes, old format) or 2 (31 bytes); big-endian for level 2 only.
    // A level-2 ratio left unset whose plain value the field cannot hold is written as the
    // largest the field holds.
    SldBytes& header(int16_t high_x, int16_t high_y, int level = 2, bool big_endian = false);
    SldBytes& header(const SldHeader& h);
    SldBytes& colour(uint8_t c);
    SldBytes& vector(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
    SldBytes& offset_vector(int8_t dx1, int8_t dy1, int8_t dx2, int8_t dy2);
    SldBytes& endpoint_vector(int8_t dx, int8_t dy);
    // A solid fill; `count` is what the start record claims (by default the vertex count).
    SldBytes& fill(const std::vector<std::pair<int16_t, int16_t>>& vertices, int count = -1);
    // The end record; `low` is its first byte, 0 as CAD programs write it.
    SldBytes& end(uint8_t low = 0);
    // A fill with every field of its records given: the start record's count and Y, the end
    // record's X and Y, and the first byte of every record (start, vertices, end).
    SldBytes& fill_exact(const std::vector<std::pair<int16_t, int16_t>>& vertices, int16_t count,
                         int16_t start_y, int16_t end_x, int16_t end_y,
                         const std::vector<uint8_t>& lows);
    SldBytes& raw(std::initializer_list<uint8_t> bytes);
    // Text drawn as vectors in our stroke font; `height` is the capital height in slide units.
    SldBytes& text(int x, int y, int height, const std::string& s);
    // The four sides of a rectangle.
    SldBytes& rectangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2);

    const std::vector<uint8_t>& bytes() const { return m_bytes; }
    bool write(const std::string& path) const;

  private:
    SldBytes& word(int16_t v);
    SldBytes& head(uint8_t low, uint8_t high);
    std::vector<uint8_t> m_bytes;
    bool m_big_endian = false;
};

// Writes the bytes as the file at the host path, replacing it only once they are all on disk;
// false, with the host's reason in `reason` when given, when the old file stays.
bool write_bytes(const std::vector<uint8_t>& bytes, const std::string& path,
                 std::string* reason = nullptr);

// One stroke of a text: a line from (x1, y1) to (x2, y2), y upwards.
struct TextStroke {
    double x1, y1, x2, y2;
};

// The strokes of a text in our stroke font from (x, y) at a capital height.
std::vector<TextStroke> text_strokes(double x, double y, double height, const std::string& s);
// The characters of the text the stroke font has no strokes for (the space aside), each once, in
// the order they come; a UTF-8 sequence counts as one character. They are drawn as blanks.
std::string missing_strokes(const std::string& s);

// Width of a text in slide units at a capital height (as wide as any text's, however long).
int64_t text_width(const std::string& s, int height);

} // namespace tools
