// A slide as an SVG or PDF picture, each written by our own formatter, to a stream.
#include "exporter/slide_picture.h"

#include <cctype>
#include <vector>

#include "exporter/pdf_canvas.h"
#include "exporter/pdf_document.h"
#include "exporter/pdf_streams.h"
#include "exporter/svg_canvas.h"

namespace exporter {

namespace {

// `extension` must be in lower case, since only the path's characters are lowered: "A.SVG" matches
// ".svg".
bool ends_with(const std::string& path, const char* extension) {
    const std::string e = extension;
    // A shorter path would make the unsigned subtraction below wrap around and index far outside
    // the string.
    if (path.size() < e.size()) return false;
    for (size_t i = 0; i < e.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(path[path.size() - e.size() + i])) != e[i])
            return false;
    return true;
}

} // namespace

// `format` is left as it was when the result is false.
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
    // The largest coordinates count from 0, so a max_x of 639 gives a width of 640.
    const int width = screen.max_x + 1, height = screen.max_y + 1;
    if (format == PictureFormat::Svg) {
        SvgCanvas canvas(out, width, height);
        draw_slide_vectors(canvas, slide, screen, true);
        // finish() writes the text still held back, and the flush brings out a failure that
        // stdio's buffering had put off.
        return canvas.finish() && std::fflush(out) == 0;
    }
    PdfCanvas canvas(height);
    draw_slide_vectors(canvas, slide, screen, true);
    PdfDocument document;
    document.width = width;
    document.height = height;
    document.creator = "sldraw (Lumivox) 1.00";
    // `contents` takes streams already deflated; a single page needs no StreamPacker.
    document.contents.push_back(deflated(canvas.finish()));
    std::string error;
    return write_pdf(document, {}, out, error);
}

} // namespace exporter
