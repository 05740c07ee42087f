// Pictures of the framebuffer as PNG files.
#pragma once

#include "framebuffer.h"

#include <string>

namespace platform::graphics {

// Writes the framebuffer in its colours; false when the file cannot be written.
bool write_png(const Framebuffer& fb, const std::string& path);

} // namespace platform::graphics
