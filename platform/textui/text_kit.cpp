// The kit's start-up and the text snapshot of headless runs.
#include "text_kit.h"

#include "cell_screen.h"
#include "text_mouse.h"

#include <fstream>
#include <graphics/backends/headless_display.h>

namespace platform::textui {

namespace {
bool g_monochrome = false;
}

bool monochrome() { return g_monochrome; }
void set_monochrome(bool on) { g_monochrome = on; }

bool write_text_snapshot(const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (int row = 0; row < kRows; ++row) out << screen().row_text(row) << "\n";
    return static_cast<bool>(out.flush());
}

void text_kit_init() {
    graphics::HeadlessDisplay::set_text_snapshot(write_text_snapshot);
    text_mouse_init();
}

} // namespace platform::textui
