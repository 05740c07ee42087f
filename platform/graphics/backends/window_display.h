// The window display: an SDL2 window showing the framebuffer scaled at 4:3.
#pragma once

#include <graphics/display.h>

#include <memory>

namespace platform::graphics {

// A window display, or nullptr when no window can be opened here (no display server).
std::unique_ptr<Display> make_window_display();

} // namespace platform::graphics
