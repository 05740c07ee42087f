// Pictures of the framebuffer as PNG files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics/framebuffer.h"

namespace platform::graphics {

// Writes the framebuffer in its colours; false when the file cannot be written.
bool write_png(const Framebuffer& fb, const std::string& path);

// The same picture as the bytes of a PNG file; empty when it cannot be made.
std::vector<uint8_t> png_bytes(const Framebuffer& fb);

} // namespace platform::graphics
