// Decoding into RGBA, then each screen pixel the average of the picture's pixels it covers,
// mapped to the nearest colour; fully transparent pixels are left unpainted.
#include "importer/picture_import.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <vector>

#include "importer/palette.h"
#include "importer/placement.h"
#include "platform/graphics/png_reader.h"

namespace importer {

namespace {

struct Rgba {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels; // four bytes a pixel
};

bool decode_png(const std::string& bytes, Rgba& out, std::string& error) {
    return platform::graphics::read_png_rgba(bytes, out.width, out.height, out.pixels, error);
}

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void jpeg_failed(j_common_ptr info) {
    auto* e = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, e->message);
    std::longjmp(e->jump, 1);
}

bool decode_jpeg(const std::string& bytes, Rgba& out, std::string& error) {
    jpeg_decompress_struct info;
    JpegError e;
    info.err = jpeg_std_error(&e.manager);
    e.manager.error_exit = jpeg_failed;
    e.manager.output_message = [](j_common_ptr) {};
    std::vector<uint8_t> row;
    if (setjmp(e.jump)) {
        jpeg_destroy_decompress(&info);
        error = std::string("is a damaged JPEG: ") + e.message;
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    if (info.image_width > 32768 || info.image_height > 32768) {
        jpeg_destroy_decompress(&info);
        error = "is a JPEG too large to read (more than 32768 pixels a side)";
        return false;
    }
    jpeg_start_decompress(&info);
    out.width = static_cast<int>(info.output_width);
    out.height = static_cast<int>(info.output_height);
    out.pixels.assign(static_cast<size_t>(out.width) * out.height * 4, 255);
    row.resize(static_cast<size_t>(out.width) * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {row.data()};
        size_t y = info.output_scanline;
        jpeg_read_scanlines(&info, rows, 1);
        for (int x = 0; x < out.width; ++x)
            std::memcpy(&out.pixels[(y * out.width + x) * 4], &row[static_cast<size_t>(x) * 3], 3);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace

bool looks_like_picture(const std::string& b) {
    return b.rfind("\x89PNG\r\n\x1a\n", 0) == 0 || b.rfind("\xFF\xD8\xFF", 0) == 0;
}

bool import_picture(const std::string& bytes, const ImportOptions& options, Canvas& canvas,
                    LeftOut&, std::string& error) {
    Rgba picture;
    bool png = bytes.rfind("\x89PNG", 0) == 0;
    if (!(png ? decode_png(bytes, picture, error) : decode_jpeg(bytes, picture, error)))
        return false;
    if (picture.width <= 0 || picture.height <= 0) {
        error = "is a picture of no pixels";
        return false;
    }
    if (options.background) canvas.paint_all(slide_colour(*options.background, options.colours));
    // Screen pixel centres back to picture coordinates; each screen pixel averages the
    // picture's pixels under it.
    Affine m = place(canvas, 0, 0, picture.width, picture.height, true, options.stretch);
    double sx = 1 / m.a, sy = 1 / m.d;
    std::vector<int> cache(1 << 15, -1);
    for (int j = 0; j < canvas.height(); ++j) {
        double py0 = (j - m.f) * sy, py1 = (j + 1 - m.f) * sy;
        if (py1 <= 0 || py0 >= picture.height) continue;
        int y0 = std::max(0, static_cast<int>(std::floor(py0)));
        int y1 = std::min(picture.height, std::max(y0 + 1, static_cast<int>(std::ceil(py1))));
        for (int i = 0; i < canvas.width(); ++i) {
            double px0 = (i - m.e) * sx, px1 = (i + 1 - m.e) * sx;
            if (px1 <= 0 || px0 >= picture.width) continue;
            int x0 = std::max(0, static_cast<int>(std::floor(px0)));
            int x1 = std::min(picture.width, std::max(x0 + 1, static_cast<int>(std::ceil(px1))));
            long r = 0, g = 0, b = 0, a = 0, n = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const uint8_t* p =
                        &picture.pixels[(static_cast<size_t>(y) * picture.width + x) * 4];
                    r += p[0] * p[3];
                    g += p[1] * p[3];
                    b += p[2] * p[3];
                    a += p[3];
                    ++n;
                }
            if (a * 2 < n * 255) continue;
            auto rgb = static_cast<uint32_t>((r / a) << 16 | (g / a) << 8 | (b / a));
            // Colours a few bits apart map alike: the cache holds 15-bit colours.
            uint32_t key = (rgb >> 9 & 0x7C00) | (rgb >> 6 & 0x3E0) | (rgb >> 3 & 0x1F);
            if (cache[key] < 0) cache[key] = slide_colour(rgb, options.colours);
            canvas.set(i, j, cache[key]);
        }
    }
    return true;
}

} // namespace importer
