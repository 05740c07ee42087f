// The terminal display: the framebuffer drawn with braille or half-block characters in the
// terminal the program runs in, keys and mouse reports read from it.
#pragma once

#include <graphics/display.h>

#include <memory>

namespace platform::graphics {

// LUMIVOX_TERMINAL chooses the cells: braille (default, best for line drawings) or blocks.
std::unique_ptr<Display> make_terminal_display();

} // namespace platform::graphics
