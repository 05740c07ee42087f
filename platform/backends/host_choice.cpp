// The choice of host, made once.
#include "platform/backends/host_choice.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "platform/backends/headless_host.h"
#include "platform/backends/terminal_host.h"

namespace platform::backends {

namespace {

// Installs the program's host: LUMIVOX_DISPLAY decides when it holds a known name, otherwise a
// window is tried, then the terminal, then headless. Every path installs one, even the path that
// returns false.
bool set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

} // namespace

bool install_host_from_environment(WindowMaker make_window) {
    const char* chosen = std::getenv("LUMIVOX_DISPLAY");
    std::string name = chosen ? chosen : "";
    if (name == "headless") {
        install_host(std::make_unique<HeadlessHost>());
        return true;
    }
    if (name == "window") {
        if (auto window = make_window ? make_window() : nullptr) {
            install_host(std::move(window));
            return true;
        }
        std::fprintf(stderr, "LUMIVOX_DISPLAY=window: no window can be opened here\n");
        // A window asked for by name is not replaced by the terminal, even when stdout is one.
        install_host(std::make_unique<HeadlessHost>());
        return false;
    }
    if (name == "terminal") {
        install_host(make_terminal_host());
        return true;
    }
    if (!name.empty())
        std::fprintf(stderr, "LUMIVOX_DISPLAY=%s is not known (window, terminal, headless)\n",
                     name.c_str());
    // An unknown name gets here too, after its warning. An empty DISPLAY counts as unset, and a
    // null window falls through to the terminal test.
    if (make_window && (set("DISPLAY") || set("WAYLAND_DISPLAY")))
        if (auto window = make_window()) {
            install_host(std::move(window));
            return true;
        }
    // Output sent to a file or pipe is no terminal, so that run goes headless.
    if (isatty(STDOUT_FILENO))
        install_host(make_terminal_host());
    else
        install_host(std::make_unique<HeadlessHost>());
    return true;
}

void install_console_host() {
    install_host(make_terminal_host());
}

} // namespace platform::backends
