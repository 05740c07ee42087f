// Builds presentation file bytes record by record, so each test shows the bytes it depends on.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace testing_support {

struct Rect {
    int16_t x1 = 0, y1 = 0, x2 = 10000, y2 = 10000;
};

class LvpBytes {
  public:
    // The header text (plain or compiled form) and its four-byte trailer.
    LvpBytes& header(bool compiled = false);
    // StartTag, FormatTag and the first slide number.
    LvpBytes& start(int16_t first_slide);
    LvpBytes& slide(int16_t number, const std::string& name, int32_t data_offset = -1);
    LvpBytes& jump(int16_t number, int16_t target, Rect r = {});
    LvpBytes& overlay(int16_t number, int16_t target, Rect r = {});
    LvpBytes& timed_jump(int16_t number, int16_t target, int32_t delay, Rect r = {});
    LvpBytes& timed_overlay(int16_t number, int16_t target, int32_t delay, Rect r = {});
    LvpBytes& command(int16_t number, const std::string& text, bool pause, Rect r = {});
    LvpBytes& shell(int16_t number, Rect r = {});
    LvpBytes& exit(int16_t number, Rect r = {});
    LvpBytes& previous(int16_t number, Rect r = {});
    // EndTag, and the CompiledTag when asked.
    LvpBytes& end(bool compiled = false);
    LvpBytes& raw(std::initializer_list<uint8_t> bytes);
    LvpBytes& raw_text(const std::string& text);
    LvpBytes& i16(int16_t v);
    LvpBytes& i32(int32_t v);

    // A plain file with a header, start, records and end in one call is the common case.
    static LvpBytes plain(int16_t first_slide) {
        LvpBytes b;
        b.header().start(first_slide);
        return b;
    }

    const std::vector<uint8_t>& bytes() const { return m_bytes; }
    size_t size() const { return m_bytes.size(); }
    void write(const std::string& path) const;

  private:
    LvpBytes& control_head(uint8_t kind, int16_t number, Rect r);
    std::vector<uint8_t> m_bytes;
};

// Reads a whole file; empty when it cannot be read.
std::vector<uint8_t> read_bytes(const std::string& path);
void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes);

} // namespace testing_support
