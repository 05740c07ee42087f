// The settings record in initialised data, read through a volatile pointer at run time so that
// the values patched into the file are the values used.
#include "designer/settings_record.h"

namespace designer {

namespace {

[[gnu::used]] uint8_t g_record[kSettingsRecordSize] = {
    'S',  'e', 'l',  'f', 'M',  'o', 'd',  0, // the marker, spelled here only
    0,    0,   0,    0,                       // marker_position
    0x02, 0,   0x0A, 0,   0x01, 0,   0x30, 0, 0x04, 0, 0x08, 0,
};

uint16_t word_at(int offset) {
    const volatile uint8_t* p = g_record + offset;
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

void set_word(int offset, uint16_t v) {
    g_record[offset] = static_cast<uint8_t>(v & 0xFF);
    g_record[offset + 1] = static_cast<uint8_t>(v >> 8);
}

} // namespace

ColourSettings colour_settings() {
    return {word_at(12), word_at(14), word_at(16), word_at(18), word_at(20), word_at(22)};
}

void set_colour_settings(const ColourSettings& c) {
    set_word(12, c.normal_text);
    set_word(14, c.bold_text);
    set_word(16, c.menu_graphics);
    set_word(18, c.highlight);
    set_word(20, c.error_text);
    set_word(22, c.unselectable);
}

uint8_t* settings_record() {
    return g_record;
}

int32_t settings_marker_position() {
    const volatile uint8_t* p = g_record + 8;
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 |
                                static_cast<uint32_t>(p[3]) << 24);
}

void set_settings_marker_position(int32_t position) {
    auto v = static_cast<uint32_t>(position);
    for (int i = 0; i < 4; ++i)
        g_record[8 + i] = static_cast<uint8_t>(v >> (8 * i));
}

} // namespace designer
