// Presentation bytes for tests, written out by hand rather than through the writer under test.
#include "tests/support/lvp_bytes.h"

#include <fstream>
#include <iterator>

namespace testing_support {

// Appends presentation records to one growing buffer, and each builder call returns the object so
// that a test chains them in file order. Numbers wider than a byte go through the two integer
// writers, and records with a rectangle share one private head, after which they add their own
// fields. Nothing checks the order or the values, so the caller decides both.
LvpBytes& LvpBytes::raw(std::initializer_list<uint8_t> bytes) {
    m_bytes.insert(m_bytes.end(), bytes);
    return *this;
}

LvpBytes& LvpBytes::raw_text(const std::string& text) {
    m_bytes.insert(m_bytes.end(), text.begin(), text.end());
    return *this;
}

LvpBytes& LvpBytes::i16(int16_t v) {
    // Unsigned first, so the shift brings in no sign bits. The low byte goes first: -2 is 0xFFFE
    // and is written FE FF.
    auto u = static_cast<uint16_t>(v);
    return raw({static_cast<uint8_t>(u & 0xFF), static_cast<uint8_t>(u >> 8)});
}

LvpBytes& LvpBytes::i32(int32_t v) {
    auto u = static_cast<uint32_t>(v);
    return raw({static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8),
                static_cast<uint8_t>(u >> 16), static_cast<uint8_t>(u >> 24)});
}

LvpBytes& LvpBytes::header(bool compiled) {
    raw_text(compiled ? "Compiled Lumivox Presentation File" : "Lumivox Presentation File");
    return raw({0x0D, 0x0A, 0x1A, 0xFE});
}

LvpBytes& LvpBytes::start(int16_t first_slide) {
    return raw({0xC1, 0xC9}).i16(first_slide);
}

// The name has no length field; the zero byte after it marks its end. The default data offset of
// -1 is written as four FF bytes.
LvpBytes& LvpBytes::slide(int16_t number, const std::string& name, int32_t data_offset) {
    raw({0xC2}).i16(number).i32(data_offset).raw_text(name);
    return raw({0x00});
}

// Eleven bytes: the kind, the number and four coordinates. A jump adds its target for 13, a timed
// jump also a 32-bit delay for 17.
LvpBytes& LvpBytes::control_head(uint8_t kind, int16_t number, Rect r) {
    return raw({kind}).i16(number).i16(r.x1).i16(r.y1).i16(r.x2).i16(r.y2);
}

LvpBytes& LvpBytes::jump(int16_t number, int16_t target, Rect r) {
    return control_head(0xC3, number, r).i16(target);
}

LvpBytes& LvpBytes::overlay(int16_t number, int16_t target, Rect r) {
    return control_head(0xCB, number, r).i16(target);
}

LvpBytes& LvpBytes::timed_jump(int16_t number, int16_t target, int32_t delay, Rect r) {
    return control_head(0xCC, number, r).i16(target).i32(delay);
}

LvpBytes& LvpBytes::timed_overlay(int16_t number, int16_t target, int32_t delay, Rect r) {
    return control_head(0xCD, number, r).i16(target).i32(delay);
}

LvpBytes& LvpBytes::command(int16_t number, const std::string& text, bool pause, Rect r) {
    control_head(pause ? 0xC6 : 0xC5, number, r).raw_text(text);
    return raw({0x00});
}

LvpBytes& LvpBytes::shell(int16_t number, Rect r) {
    return control_head(0xC4, number, r);
}
LvpBytes& LvpBytes::exit(int16_t number, Rect r) {
    return control_head(0xC7, number, r);
}
LvpBytes& LvpBytes::previous(int16_t number, Rect r) {
    return control_head(0xCE, number, r);
}

LvpBytes& LvpBytes::end(bool compiled) {
    raw({0xC0});
    if (compiled) raw({0xCA});
    return *this;
}

void LvpBytes::write(const std::string& path) const {
    write_bytes(path, m_bytes);
}

std::vector<uint8_t> read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    // Truncating keeps the tail of a longer earlier file from staying behind the new bytes.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

} // namespace testing_support
