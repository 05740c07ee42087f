// A slide as an SVG or PDF picture through cairo's surfaces, written to a stream.
#include "exporter/slide_picture.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cctype>

namespace exporter {

namespace {

// Picks a vector format from a file name's ending and draws one slide through a cairo surface that
// hands its output to a FILE by way of a callback. A short write becomes a cairo error status,
// which stays with the surface until write_slide_picture reads it at the end.
cairo_status_t write_to_stream(void* closure, const unsigned char* data, unsigned int length) {
    return std::fwrite(data, 1, length, static_cast<FILE*>(closure)) == length
               ? CAIRO_STATUS_SUCCESS
               : CAIRO_STATUS_WRITE_ERROR;
}

// Only the path is lowered, so `extension` must be passed in lower case.
bool ends_with(const std::string& path, const char* extension) {
    const std::string e = extension;
    if (path.size() < e.size()) return false;
    for (size_t i = 0; i < e.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(path[path.size() - e.size() + i])) != e[i])
            return false;
    return true;
}

} // namespace

bool picture_format_of(const std::string& path, PictureFormat& format) {
    if (ends_with(path, ".svg")) {
        format = PictureFormat::Svg;
        return true;
    }
    if (ends_with(path, ".pdf")) {
        format = PictureFormat::Pdf;
        return true;
    }
    return false;
}

bool write_slide_picture(FILE* slide, const Screen& screen, PictureFormat format, FILE* out) {
    // The largest coordinates count from zero: a max_x of 639 gives a width of 640.
    const double width = screen.max_x + 1, height = screen.max_y + 1;
    cairo_surface_t* surface =
        format == PictureFormat::Svg
            ? cairo_svg_surface_create_for_stream(write_to_stream, out, width, height)
            : cairo_pdf_surface_create_for_stream(write_to_stream, out, width, height);
    cairo_t* cr = cairo_create(surface);
    draw_slide_vectors(cr, slide, screen, true);
    cairo_show_page(cr);
    cairo_destroy(cr);
    // Finishing writes out what cairo still holds, so the status is read after it.
    cairo_surface_finish(surface);
    const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

} // namespace exporter
