// libpng output of framebuffer snapshots: indexed colour in the adapter's own palette, so a
// picture costs the bits its colours need (1 for two colours, 4 for 16, 8 for 256).
#include "platform/graphics/png_writer.h"

#include <algorithm>
#include <cstdio>
#include <png.h>
#include <vector>
#include <zlib.h>

namespace platform::graphics {

namespace {

// zlib level for snapshots; see encode.
constexpr int kPngCompressionLevel = 1;

int bits_for(int colours) {
    return colours == 2 ? 1 : colours == 16 ? 4 : 8;
}

// The pixels of a row packed at `bits` a pixel (1 or 4), the leftmost in the highest bits of a
// byte.
void pack_row(const uint8_t* pixels, int width, int bits, std::vector<png_byte>& row) {
    if (bits == 4) {
        // Two pixels a byte, as 16 colours almost always are, without the general loop's
        // shifts by a count.
        const int pairs = width / 2;
        for (int i = 0; i < pairs; ++i)
            row[static_cast<size_t>(i)] =
                static_cast<png_byte>(pixels[2 * i] << 4 | (pixels[2 * i + 1] & 0x0F));
        if (width % 2)
            row[static_cast<size_t>(pairs)] = static_cast<png_byte>(pixels[width - 1] << 4);
        return;
    }
    const int per_byte = 8 / bits;
    const auto mask = static_cast<uint8_t>((1 << bits) - 1);
    std::fill(row.begin(), row.end(), png_byte{0});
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
    // A row packed below 8 bits a pixel; at 8 the framebuffer's own rows go to libpng.
    std::vector<png_byte> row;
    if (bits != 8) row.resize(static_cast<size_t>((fb.width * bits + 7) / 8));
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    to_output(png, output);
    png_set_IHDR(png, info, static_cast<png_uint_32>(fb.width), static_cast<png_uint_32>(fb.height),
                 bits, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette.data(), colours);
    // Measured on line drawings: row filters buy nothing on indexed pixels, and what repeats in
    // them is runs of one byte (background, a level line): zlib's run-length strategy looks for
    // those alone, in a third to two thirds of the time of level 1's search, and makes a smaller
    // file than level 1 or 6 (screens of a million short vectors, of 10,000, of a million across).
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, kPngCompressionLevel);
    png_set_compression_strategy(png, Z_RLE);
    png_write_info(png, info);
    for (int y = 0; y < fb.height; ++y) {
        const png_byte* pixels = &fb.pixels[static_cast<size_t>(y) * fb.width];
        if (bits == 8) {
            png_write_row(png, pixels);
            continue;
        }
        pack_row(pixels, fb.width, bits, row);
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
