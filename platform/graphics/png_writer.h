// Pictures of the framebuffer as PNG files.
#pragma once

#include <string>

#include "platform/graphics/framebuffer.h"

namespace platform::graphics {

// Writes the framebuffer in its colours; false when the file cannot be written.
bool write_png(const Framebuffer& fb, const std::string& path);

} // namespace platform::graphics
