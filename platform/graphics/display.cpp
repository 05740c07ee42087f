// Choosing the display once, from the environment and what this machine can open.
#include "display.h"

#include "backends/headless_display.h"
#include "backends/terminal_display.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace platform::graphics {

namespace {

std::unique_ptr<Display> g_display;
// Stays null until set_window_factory is called; make_window then returns null and no window is
// chosen.
std::unique_ptr<Display> (*g_window_factory)() = nullptr;

std::unique_ptr<Display> make_window() {
    return g_window_factory ? g_window_factory() : nullptr;
}

// A variable set to an empty string counts as unset.
bool set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

std::unique_ptr<Display> choose() {
    const char* chosen = std::getenv("LUMIVOX_DISPLAY");
    std::string name = chosen ? chosen : "";
    if (name == "headless") return std::make_unique<HeadlessDisplay>();
    if (name == "window") {
        // A window asked for by name falls back to headless, not to the terminal.
        if (auto window = make_window()) return window;
        std::fprintf(stderr, "LUMIVOX_DISPLAY=window: no window can be opened here\n");
        return std::make_unique<HeadlessDisplay>();
    }
    if (name == "terminal") return make_terminal_display();
    // An unknown name is only reported; the automatic choice below still runs, as it does for an
    // unset or empty variable.
    if (!name.empty())
        std::fprintf(stderr, "LUMIVOX_DISPLAY=%s is not known (window, terminal, headless)\n",
                     name.c_str());
    if (set("DISPLAY") || set("WAYLAND_DISPLAY"))
        if (auto window = make_window()) return window;
    // With output piped or redirected, this test fails and the display is headless.
    if (isatty(STDOUT_FILENO)) return make_terminal_display();
    return std::make_unique<HeadlessDisplay>();
}

} // namespace

Display& display() {
    if (!g_display) install_display(choose());
    return *g_display;
}

// Must run before the first display() call, since the choice is made once and kept.
void set_window_factory(std::unique_ptr<Display> (*factory)()) {
    g_window_factory = factory;
}

void install_display(std::unique_ptr<Display> display) {
    // Destroys the previous display, so references obtained earlier from display() become invalid.
    g_display = std::move(display);
    // Keys come from wherever the display takes its input, in text mode as well.
    bios::set_input_source(g_display.get());
}

} // namespace platform::graphics
