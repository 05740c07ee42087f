// PNG pictures read into memory, for the tools that make slides from pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::graphics {

// Decodes the PNG file's bytes into `rgba` (four bytes a pixel, rows top first) of `width` x
// `height`; false with `error` saying what is wrong ("is a damaged PNG: ...", or too large: more
// than 32768 pixels a side).
bool read_png_rgba(const std::string& bytes, int& width, int& height, std::vector<uint8_t>& rgba,
                   std::string& error);

} // namespace platform::graphics
