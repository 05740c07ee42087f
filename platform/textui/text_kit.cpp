// The kit's start-up and the text snapshot of headless runs.
#include "text_kit.h"

#include "cell_screen.h"
#include "text_mouse.h"

#include "backends/terminal_text.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <graphics/backends/headless_display.h>
#include <memory>
#include <unistd.h>

namespace platform::textui {

namespace {
bool g_monochrome = false;
}

bool monochrome() {
    return g_monochrome;
}
void set_monochrome(bool on) {
    g_monochrome = on;
}

bool write_text_snapshot(const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (int row = 0; row < kRows; ++row)
        out << screen().row_text(row) << "\n";
    return static_cast<bool>(out.flush());
}

namespace {
std::unique_ptr<TextPresenter> g_presenter;
}

bool text_kit_init() {
    graphics::HeadlessDisplay::set_text_snapshot(write_text_snapshot);
    const char* display = std::getenv("LUMIVOX_DISPLAY");
    bool headless = (display && std::strcmp(display, "headless") == 0) || !isatty(STDOUT_FILENO);
    if (!headless && !g_presenter) {
        std::string problem;
        g_presenter = make_terminal_presenter(problem);
        if (!g_presenter) {
            std::fprintf(stderr, "%s\n", problem.c_str());
            return false;
        }
    }
    text_mouse_init();
    present_text();
    return true;
}

void text_kit_end() {
    g_presenter.reset();
}

void present_text() {
    if (g_presenter) g_presenter->present();
}

} // namespace platform::textui
