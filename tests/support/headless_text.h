// The text-window kit on a headless display in the test process, with a hot key that captures
// the screen while a widget waits for its answer.
#pragma once

#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "platform/backends/headless_host.h"
#include "platform/bios/keyboard.h"
#include "platform/textui/cell_screen.h"
#include "platform/textui/text_keys.h"
#include "platform/textui/text_kit.h"
#include "platform/textui/text_mouse.h"
#include "platform/textui/windows.h"
#include "platform/unicode/utf8.h"

namespace testing_support {

// "key F10" in a script takes a picture of the screen at that moment.
inline constexpr uint16_t kCaptureKey = 0x4400;

inline platform::textui::CellScreen& captured() {
    static platform::textui::CellScreen picture;
    return picture;
}

class HeadlessText {
  public:
    explicit HeadlessText(
        const std::string& script, bool mouse = false,
        platform::textui::MouseSupport mode = platform::textui::MouseSupport::Pointer) {
        namespace ui = platform::textui;
        platform::backends::install_headless_host(script);
        platform::bios::drop_keys();
        ui::drop_pushed_keys();
        ui::text_kit_init();
        ui::set_mouse_support(mouse ? mode : ui::MouseSupport::None);
        while (ui::active_window() != -1)
            ui::close_window();
        ui::clear_screen(0x07);
        ui::bind_hot_key(kCaptureKey, [] { captured() = ui::screen(); });
    }
    ~HeadlessText() {
        while (platform::textui::active_window() != -1)
            platform::textui::close_window();
        platform::textui::unbind_hot_key(kCaptureKey);
        platform::textui::set_mouse_support(platform::textui::MouseSupport::None);
    }
    static std::string row(int r) { return captured().row_text(r); }
    static std::string live_row(int r) { return platform::textui::screen().row_text(r); }
    static uint8_t attr(int r, int c) { return captured().at(r, c).attribute; }
    static uint8_t ch(int r, int c) { return captured().at(r, c).character; }
};

// The characters of a screen row between two columns, as UTF-8.
inline std::string slice(const platform::textui::CellScreen& s, int row, int from, int to) {
    std::string all;
    for (int c = from; c <= to; ++c) {
        std::string one;
        platform::append_utf8(one, platform::textui::cp437_to_unicode(s.at(row, c).character));
        all += one;
    }
    return all;
}

} // namespace testing_support
