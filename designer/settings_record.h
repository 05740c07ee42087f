// The designer's colour settings, kept in its own executable after the marker "SelfMod".
#pragma once

#include <cstdint>

#include "platform/textui/menu.h"

namespace designer {

// "SelfMod", a zero byte, the marker's position in the file (0 until the first save), then the
// six colour words; 24 bytes of initialised data.
inline constexpr int kSettingsRecordSize = 24;

struct ColourSettings {
    uint16_t normal_text, bold_text, menu_graphics, highlight, error_text, unselectable;
};

// The settings as this run found them in its executable.
ColourSettings colour_settings();
// Changes this run's copy (what a save writes into the executable).
void set_colour_settings(const ColourSettings& colours);

// The record's bytes and its marker position field.
uint8_t* settings_record();
int32_t settings_marker_position();
void set_settings_marker_position(int32_t position);

// The low byte of a setting is the attribute.
inline uint8_t attribute(uint16_t setting) {
    return static_cast<uint8_t>(setting & 0xFF);
}

// The colours every designer menu is drawn in.
inline platform::textui::MenuColours menu_colours(const ColourSettings& c) {
    return {attribute(c.menu_graphics), attribute(c.normal_text), attribute(c.bold_text),
            attribute(c.highlight), attribute(c.unselectable)};
}

} // namespace designer
