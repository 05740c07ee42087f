// Builds AutoCAD slide bytes record by record: for the slide tool, the demo and test fixtures.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace tools {

class SldBytes {
  public:
    // The header: level 1 (34 bytes, old format) or 2 (31 bytes); big-endian for level 2 only.
    SldBytes& header(int16_t high_x, int16_t high_y, int level = 2, bool big_endian = false);
    SldBytes& colour(uint8_t c);
    SldBytes& vector(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
    SldBytes& offset_vector(int8_t dx1, int8_t dy1, int8_t dx2, int8_t dy2);
    SldBytes& endpoint_vector(int8_t dx, int8_t dy);
    // A solid fill; `count` is what the start record claims (by default the vertex count).
    SldBytes& fill(const std::vector<std::pair<int16_t, int16_t>>& vertices, int count = -1);
    SldBytes& end();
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

// The characters of the text the stroke font has no strokes for (the space aside), each once, in
// the order they come; a UTF-8 sequence counts as one character. They are drawn as blanks.
std::string missing_strokes(const std::string& s);

// Width of a text in slide units at a capital height.
int text_width(const std::string& s, int height);

} // namespace tools
