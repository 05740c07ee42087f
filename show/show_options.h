// How a show is played beyond the presentation itself: unattended (kiosk), logged, watched.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/adapters.h"

namespace show {

class Fleet;

// Seconds without input before a kiosk goes back to its first slide, unless told otherwise.
inline constexpr uint32_t kDefaultKioskSeconds = 120;

struct ShowOptions {
    // Unattended: idle return to the first slide, Exit controls return there, Ctrl-C and the
    // window's close do nothing, a shell is refused, and only exit_keys end the show.
    bool kiosk = false;
    uint32_t idle_seconds = kDefaultKioskSeconds;
    std::vector<uint16_t> exit_keys; // BIOS codes, in order; empty: the default sequence
    bool kiosk_commands = false;     // command controls may run in kiosk mode
    // Tab and Shift-Tab outline the areas in turn, Enter follows the outlined one.
    bool area_keys = false;
    // A click on no area outlines every area for half a second.
    bool show_areas_on_miss = false;
    std::string log_path;    // CSV of what visitors did; empty: no log
    bool watch = false;      // reload when the presentation or a slide file changes
    int16_t start_slide = 0; // 0: the presentation's first slide
    bool sharp = false;      // lines drawn at the display's resolution where it has more
    // A screen of this size (or the display's) instead of the adapter LUMIVOX_ADAPTER names.
    std::optional<platform::graphics::ScreenSize> screen;
    bool keep_aspect = false; // slides in their own shape on black, not stretched to the screen
    Fleet* fleet = nullptr;   // told what the show does, and asked at each look at the input

    // True when the show needs more from its wait than a click: keys, times of its own, files,
    // or misses to log.
    bool attended() const {
        return kiosk || area_keys || show_areas_on_miss || watch || !log_path.empty() || fleet;
    }
};

// The attendant's default way out of a kiosk: F10, then the letters q u i t.
std::vector<uint16_t> default_kiosk_exit_keys();

// Parses a key sequence as key names separated by spaces ("F10 q u i t"; names as input
// scripts write them); false for an unknown name or an empty sequence.
bool parse_key_sequence(const std::string& text, std::vector<uint16_t>& keys);

} // namespace show
