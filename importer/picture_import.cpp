// Decoding through gdk-pixbuf, one loader per format chosen by the file's opening bytes (no
// other loader is ever tried on it); the size a file declares is checked before its pixels are
// allocated. Each screen pixel is then the average of the picture's pixels it covers, or, for a
// photograph the screen enlarges, the picture's pixel under its centre, dithered at its own size.
#include "importer/picture_import.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include "importer/palette.h"
#include "importer/placement.h"
#include "importer/raster.h"

namespace importer {

namespace {

// The most pixels a picture may declare: 40 million, four bytes each, fit the memory budget.
constexpr double kMostPixels = 40e6;
// Pictures are decoded no larger than this, where the format can scale while it decodes.
constexpr int kDecodedWidth = 2560, kDecodedHeight = 1920;

struct Format {
    const char* loader;
    const char* name;
};

const Format* format_of(const std::string& b) {
    static const Format kPng{"png", "PNG"}, kJpeg{"jpeg", "JPEG"}, kGif{"gif", "GIF"},
        kWebp{"webp", "WebP"}, kBmp{"bmp", "BMP"}, kTiff{"tiff", "TIFF"};
    auto starts = [&](const char* prefix, size_t n, size_t at = 0) {
        return b.size() >= at + n && b.compare(at, n, prefix, n) == 0;
    };
    if (starts("\x89PNG\r\n\x1a\n", 8)) return &kPng;
    if (starts("\xFF\xD8\xFF", 3)) return &kJpeg;
    if (starts("GIF87a", 6) || starts("GIF89a", 6)) return &kGif;
    if (starts("RIFF", 4) && starts("WEBP", 4, 8)) return &kWebp;
    if (starts("BM", 2) && b.size() >= 26) return &kBmp;
    if (starts("II*\0", 4) || starts("MM\0*", 4)) return &kTiff;
    return nullptr;
}

// libjpeg draws the missing part of a cut-off JPEG in grey with no more than a warning: the
// main picture's last scan (a thumbnail's markers come before it) must be followed by the end
// marker.
bool cut_off_jpeg(const std::string& b) {
    size_t scan = b.rfind("\xFF\xDA"), end = b.rfind("\xFF\xD9");
    return scan == std::string::npos || end == std::string::npos || end < scan;
}

uint32_t little(const std::string& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
    return v;
}

// gdk-pixbuf's BMP and GIF loaders allocate by their headers before they ask the size: a BMP's
// header length, palette and the start of its pixels, and a GIF's screen, are checked here first.
bool header_is_sound(const std::string& b, const Format& format, std::string& error) {
    const std::string name = format.loader;
    double width = 0, height = 0;
    if (name == "bmp") {
        static const uint32_t kHeaderSizes[] = {12, 16, 40, 52, 56, 64, 108, 124};
        uint32_t header = b.size() >= 18 ? little(b, 14, 4) : 0;
        if (std::find(std::begin(kHeaderSizes), std::end(kHeaderSizes), header) ==
                std::end(kHeaderSizes) ||
            b.size() < 14 + header) {
            error = "is a damaged BMP picture: its header is of no size BMP has";
            return false;
        }
        // Where its pixels begin: the loader gathers everything before that first.
        if (little(b, 10, 4) > b.size()) {
            error = "is a damaged BMP picture: its pixels begin past its end";
            return false;
        }
        // The palette it declares: the loader allocates four bytes a colour, a 32-bit count that
        // can wrap round to gigabytes.
        if (header >= 40 && b.size() >= 50 &&
            14 + header + 4 * static_cast<uint64_t>(little(b, 46, 4)) > b.size()) {
            error = "is a damaged BMP picture: its palette runs past its end";
            return false;
        }
        width = std::fabs(header == 12 ? little(b, 18, 2) : static_cast<int32_t>(little(b, 18, 4)));
        height =
            std::fabs(header == 12 ? little(b, 20, 2) : static_cast<int32_t>(little(b, 22, 4)));
    } else if (name == "gif" && b.size() >= 10) {
        width = little(b, 6, 2);
        height = little(b, 8, 2);
    }
    if (width * height > kMostPixels) {
        char size[64];
        std::snprintf(size, sizeof size, "%.0f x %.0f", width, height);
        error = std::string("is a ") + format.name + " picture that declares " + size +
                " pixels, more than the 40 million sldimport reads";
        return false;
    }
    return true;
}

struct Declared {
    int width = 0, height = 0;
    bool refused = false;
};

void size_prepared(GdkPixbufLoader* loader, int width, int height, gpointer data) {
    auto* d = static_cast<Declared*>(data);
    d->width = width;
    d->height = height;
    if (width <= 0 || height <= 0 || static_cast<double>(width) * height > kMostPixels) {
        d->refused = true;
        // A size of nothing makes every loader stop before it allocates the picture.
        gdk_pixbuf_loader_set_size(loader, 0, 0);
        return;
    }
    double scale = std::min({1.0, static_cast<double>(kDecodedWidth) / width,
                             static_cast<double>(kDecodedHeight) / height});
    if (scale < 1)
        gdk_pixbuf_loader_set_size(loader, std::max(1, static_cast<int>(width * scale)),
                                   std::max(1, static_cast<int>(height * scale)));
}

// The picture as RGBA, oriented as its EXIF tag says (as viewers show it).
bool decode(const std::string& bytes, const Format& format, GdkPixbuf*& picture,
            std::string& error) {
    GError* e = nullptr;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type(format.loader, &e);
    if (!loader) {
        error = std::string("is a ") + format.name + " picture, which this system cannot read (" +
                (e ? e->message : "no loader") + ")";
        if (e) g_error_free(e);
        return false;
    }
    Declared declared;
    g_signal_connect(loader, "size-prepared", G_CALLBACK(size_prepared), &declared);
    bool ok = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data()),
                                      bytes.size(), &e);
    ok = gdk_pixbuf_loader_close(loader, ok ? &e : nullptr) && ok;
    if (declared.refused) {
        error = std::string("is a ") + format.name + " picture that declares " +
                std::to_string(declared.width) + " x " + std::to_string(declared.height) +
                " pixels, more than the 40 million sldimport reads";
    } else if (!ok) {
        error = std::string("is a damaged ") + format.name +
                " picture: " + (e && e->message ? e->message : "it cannot be decoded");
    } else if (GdkPixbuf* p = gdk_pixbuf_loader_get_pixbuf(loader)) {
        picture = gdk_pixbuf_apply_embedded_orientation(p);
    } else {
        error = std::string("is a damaged ") + format.name + " picture: it holds no pixels";
    }
    if (e) g_error_free(e);
    g_object_unref(loader);
    return picture != nullptr;
}

// Each screen pixel the average of the picture's pixels under it, weighted by their coverage.
Raster scaled_to_screen(GdkPixbuf* picture, const Canvas& canvas, bool stretch) {
    const int width = gdk_pixbuf_get_width(picture), height = gdk_pixbuf_get_height(picture);
    const int channels = gdk_pixbuf_get_n_channels(picture),
              stride = gdk_pixbuf_get_rowstride(picture);
    const bool alpha = gdk_pixbuf_get_has_alpha(picture);
    const guchar* pixels = gdk_pixbuf_read_pixels(picture);
    Raster raster(canvas);
    Affine m = place(canvas, 0, 0, width, height, true, stretch);
    double sx = 1 / m.a, sy = 1 / m.d;
    for (int j = 0; j < raster.height; ++j) {
        double py0 = (j - m.f) * sy, py1 = (j + 1 - m.f) * sy;
        if (py1 <= 0 || py0 >= height) continue;
        int y0 = std::max(0, static_cast<int>(std::floor(py0)));
        int y1 = std::min(height, std::max(y0 + 1, static_cast<int>(std::ceil(py1))));
        for (int i = 0; i < raster.width; ++i) {
            double px0 = (i - m.e) * sx, px1 = (i + 1 - m.e) * sx;
            if (px1 <= 0 || px0 >= width) continue;
            int x0 = std::max(0, static_cast<int>(std::floor(px0)));
            int x1 = std::min(width, std::max(x0 + 1, static_cast<int>(std::ceil(px1))));
            uint64_t r = 0, g = 0, b = 0, a = 0, n = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const guchar* p = pixels + static_cast<size_t>(y) * stride +
                                      static_cast<size_t>(x) * channels;
                    unsigned pa = alpha ? p[3] : 255;
                    r += p[0] * pa;
                    g += p[1] * pa;
                    b += p[2] * pa;
                    a += pa;
                    ++n;
                }
            // Premultiplied, as cairo keeps pixels.
            auto mean = [&](uint64_t v) { return static_cast<uint32_t>(v / (255 * n)); };
            raster.at(i, j) = mean(a * 255) << 24 | mean(r) << 16 | mean(g) << 8 | mean(b);
        }
    }
    return raster;
}

// The picture's own pixels, one a cell, premultiplied as cairo keeps them.
Raster own_pixels(GdkPixbuf* picture, const Canvas& own) {
    const int channels = gdk_pixbuf_get_n_channels(picture),
              stride = gdk_pixbuf_get_rowstride(picture);
    const bool alpha = gdk_pixbuf_get_has_alpha(picture);
    const guchar* pixels = gdk_pixbuf_read_pixels(picture);
    Raster raster(own);
    for (int y = 0; y < raster.height; ++y)
        for (int x = 0; x < raster.width; ++x) {
            const guchar* p =
                pixels + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * channels;
            const uint32_t a = alpha ? p[3] : 255;
            auto times = [a](uint32_t v) { return (v * a + 127) / 255; };
            raster.at(x, y) = a << 24 | times(p[0]) << 16 | times(p[1]) << 8 | times(p[2]);
        }
    return raster;
}

// A picture with fewer pixels than the screen gives it, dithered at its own pixels and each
// screen pixel then the colour of the picture's pixel under its centre: a dither's pattern is
// the picture's and not finer, as a viewer enlarges a picture, and a slide of blocks as large as
// the picture's pixels on the screen takes a fraction of the fills. False, with the canvas
// untouched, when the picture is not to be dithered (a flat drawing is scaled as the screen
// averages it) or is not enlarged.
bool dithered_at_own_size(GdkPixbuf* picture, const ImportOptions& options, Canvas& canvas) {
    const int width = gdk_pixbuf_get_width(picture), height = gdk_pixbuf_get_height(picture);
    const Affine m = place(canvas, 0, 0, width, height, true, options.stretch);
    if (!options.dither || options.colours != Colours::Vga16 || m.a <= 1 || m.d <= 1) return false;
    Canvas own(width, height);
    if (!paint_raster(own_pixels(picture, own), options, own)) return false;
    const int background =
        options.background ? slide_colour(*options.background, options.colours) : Canvas::kEmpty;
    for (int j = 0; j < canvas.height(); ++j) {
        const double py = (j + 0.5 - m.f) / m.d;
        for (int i = 0; i < canvas.width(); ++i) {
            const double px = (i + 0.5 - m.e) / m.a;
            const bool inside = px >= 0 && py >= 0 && px < width && py < height;
            const int c = inside ? own.at(static_cast<int>(px), static_cast<int>(py)) : background;
            if (c != Canvas::kEmpty) canvas.set(i, j, c);
        }
    }
    return true;
}

} // namespace

bool looks_like_picture(const std::string& b) {
    return format_of(b) != nullptr;
}

bool import_picture(const std::string& bytes, const ImportOptions& options, Canvas& canvas,
                    LeftOut& left_out, std::string& error) {
    const Format* format = format_of(bytes);
    GdkPixbuf* picture = nullptr;
    if (format && std::string(format->loader) == "jpeg" && cut_off_jpeg(bytes)) {
        error = "is a cut-off JPEG picture: its data ends before its end-of-image marker";
        return false;
    }
    // gdk-pixbuf, too, keeps what rows of a cut-off PNG came.
    if (format && std::string(format->loader) == "png" && bytes.find("IEND") == std::string::npos) {
        error = "is a cut-off PNG picture: its data ends before its IEND chunk";
        return false;
    }
    if (!format || !header_is_sound(bytes, *format, error) ||
        !decode(bytes, *format, picture, error))
        return false;
    Raster raster = scaled_to_screen(picture, canvas, options.stretch);
    bool any = false;
    for (uint32_t p : raster.argb)
        any |= (p >> 24) > 0;
    if (!any && !options.background) {
        g_object_unref(picture);
        error = "is a picture that is transparent all over";
        return false;
    }
    const bool dithered =
        dithered_at_own_size(picture, options, canvas) || paint_raster(raster, options, canvas);
    g_object_unref(picture);
    if (dithered)
        left_out.approximated("photograph (dithered to 16 colours)",
                              "photographs (dithered to 16 colours)");
    return true;
}

} // namespace importer
