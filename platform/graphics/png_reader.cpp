// Reading a PNG from memory through libpng's simplified interface, which checks every chunk.
#include "platform/graphics/png_reader.h"

#include <cstring>
#include <png.h>

namespace platform::graphics {

bool read_png_rgba(const std::string& bytes, int& width, int& height, std::vector<uint8_t>& rgba,
                   std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        error = std::string("is a damaged PNG: ") + image.message;
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    // Checked before the pixels are given room: a header may claim any size.
    if (image.width > 32768 || image.height > 32768) {
        png_image_free(&image);
        error = "is a PNG too large to read (more than 32768 pixels a side)";
        return false;
    }
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        error = std::string("is a damaged PNG: ") + image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

} // namespace platform::graphics
