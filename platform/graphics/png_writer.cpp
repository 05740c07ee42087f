// libpng output of framebuffer snapshots: indexed colour in the adapter's own palette, so a
// picture costs the bits its colours need (1 for two colours, 4 for 16, 8 for 256).
#include "platform/graphics/png_writer.h"

#include <cstdio>
#include <png.h>
#include <vector>

namespace platform::graphics {

namespace {

// zlib level for snapshots; see write_png.
constexpr int kPngCompressionLevel = 1;

int bits_for(int colours) {
    return colours == 2 ? 1 : colours == 16 ? 4 : 8;
}

// The pixels of a row packed at `bits` a pixel, the leftmost in the highest bits of a byte.
void pack_row(const uint8_t* pixels, int width, int bits, std::vector<png_byte>& row) {
    if (bits == 8) {
        row.assign(pixels, pixels + width);
        return;
    }
    const int per_byte = 8 / bits;
    const auto mask = static_cast<uint8_t>((1 << bits) - 1);
    row.assign(static_cast<size_t>((width + per_byte - 1) / per_byte), 0);
    for (int x = 0; x < width; ++x)
        row[static_cast<size_t>(x / per_byte)] |=
            static_cast<png_byte>((pixels[x] & mask) << (8 - bits * (x % per_byte + 1)));
}

// The picture through libpng to wherever `to_output` points it (a file, memory).
bool encode(const Framebuffer& fb, void (*to_output)(png_structp png, void* output), void* output) {
    if (fb.width <= 0 || fb.height <= 0) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    const int colours = palette_size(fb);
    const int bits = bits_for(colours);
    std::vector<png_color> palette(static_cast<size_t>(colours));
    for (int i = 0; i < colours; ++i) {
        const uint32_t rgb = palette_rgb(fb, static_cast<uint8_t>(i));
        palette[static_cast<size_t>(i)] = {static_cast<png_byte>(rgb >> 16),
                                           static_cast<png_byte>(rgb >> 8),
                                           static_cast<png_byte>(rgb)};
    }
    std::vector<png_byte> row;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    to_output(png, output);
    png_set_IHDR(png, info, static_cast<png_uint_32>(fb.width), static_cast<png_uint_32>(fb.height),
                 bits, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette.data(), colours);
    // Measured on line drawings: row filters buy nothing on indexed pixels, and a low level
    // already finds the long runs of background; higher levels cost several times the time for
    // a few per cent of size.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, kPngCompressionLevel);
    png_write_info(png, info);
    for (int y = 0; y < fb.height; ++y) {
        pack_row(&fb.pixels[static_cast<size_t>(y) * fb.width], fb.width, bits, row);
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

void to_file(png_structp png, void* file) {
    png_init_io(png, static_cast<FILE*>(file));
}

void append_bytes(png_structp png, png_bytep data, png_size_t length) {
    auto* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    bytes->insert(bytes->end(), data, data + length);
}

void to_memory(png_structp png, void* bytes) {
    png_set_write_fn(png, bytes, append_bytes, nullptr);
}

} // namespace

bool write_png(const Framebuffer& fb, const std::string& path) {
    if (fb.width <= 0 || fb.height <= 0) return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = encode(fb, to_file, f);
    return std::fclose(f) == 0 && ok;
}

std::vector<uint8_t> png_bytes(const Framebuffer& fb) {
    std::vector<uint8_t> bytes;
    if (!encode(fb, to_memory, &bytes)) bytes.clear();
    return bytes;
}

} // namespace platform::graphics
