// The window host: one SDL2 window for both faces (the framebuffer scaled at 4:3, the text
// screen in 8 x 16 glyphs), keys and mouse from it; a child program runs in the terminal the
// program was started from while the window says so.
#pragma once

#include <memory>

#include "platform/host/host.h"

namespace platform::backends {

// A window host, or nullptr when no window can be opened here (no display server).
std::unique_ptr<Host> make_window_host();

} // namespace platform::backends
