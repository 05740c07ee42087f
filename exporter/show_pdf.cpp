// Drawing a show's pages as content streams, then the document of them with its outline,
// title and links.
#include "exporter/show_pdf.h"

#include <vector>

#include "core/loaded_show.h"
#include "exporter/pdf_canvas.h"
#include "exporter/pdf_document.h"
#include "exporter/pdf_streams.h"
#include "exporter/show_pages.h"
#include "exporter/unicode_text.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/host_files.h"
#include "platform/graphics/font8x8.h"

namespace exporter {

namespace {

// Text in the player's 8 x 8 font, each lit dot a square of `size` units, its top left at x, y.
void draw_text(VectorCanvas& canvas, double x, double y, const std::string& text, int size) {
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t* rows = platform::graphics::glyph_rows(static_cast<unsigned char>(text[i]));
        for (int row = 0; row < 8; ++row)
            for (int column = 0; column < 8; ++column)
                if (rows[row] & (0x80 >> column))
                    canvas.rectangle(x + (8.0 * i + column) * size, y + row * size, size, size);
    }
}

// The end of the show, as the player's end screen shows it: centred, bottoms on their rows.
void draw_end_screen(VectorCanvas& canvas, const Screen& screen) {
    canvas.colour(screen.rgb[0]);
    canvas.rectangle(0, 0, screen.max_x + 1, screen.max_y + 1);
    const int middle = screen.max_x / 2, row = screen.max_y / 2 - 20;
    canvas.colour(screen.rgb[2]);
    const std::string big = "Lumivox Presentation System", small = "Lumivox 1.00";
    draw_text(canvas, middle - 8.0 * static_cast<double>(big.size()), row - 16, big, 2);
    draw_text(canvas, middle - 4.0 * static_cast<double>(small.size()), row + 20 - 8, small, 1);
}

bool draw_page(VectorCanvas& canvas, const Page& page, core::LoadedShow& show, const Screen& screen,
               std::string& error) {
    if (page.drawn.empty()) {
        draw_end_screen(canvas, screen);
        return true;
    }
    bool first = true;
    for (const core::Slide* s : page.drawn) {
        const core::SlideBytes& bytes = show.slide(*s);
        FILE* f = bytes.stream();
        if (!f) {
            error = "slide " + std::to_string(s->number) + ": " + core::slide_failure(bytes);
            return false;
        }
        draw_slide_vectors(canvas, f, screen, first);
        std::fclose(f);
        first = false;
    }
    for (const PageLink& l : page.links)
        if (l.labelled) {
            canvas.colour(screen.rgb[7]);
            draw_text(canvas, l.left + 2, l.top + 2, l.text, 1);
        }
    return true;
}

} // namespace

bool write_show_pdf(core::LoadedShow& show, const std::string& title, const Screen& screen,
                    FILE* out, std::string& error) {
    const core::Presentation& p = show.presentation();
    const std::vector<Page> pages = plan_pages(p, screen.max_x, screen.max_y);
    PdfDocument document;
    document.width = screen.max_x + 1;
    document.height = screen.max_y + 1;
    document.title = unicode_text(title);
    document.creator = "lumipdf (Lumivox) 1.00";
    StreamPacker packer;
    for (const Page& page : pages) {
        PdfCanvas canvas(document.height);
        if (!draw_page(canvas, page, show, screen, error)) return false;
        packer.add(canvas.finish());
    }
    document.contents = packer.finish();
    // The outline lists every slide's own page, by number and name.
    for (size_t i = 0; i < pages.size(); ++i)
        if (pages[i].drawn.size() == 1) {
            const core::Slide& s = *pages[i].slide;
            document.outline.emplace_back(std::to_string(s.number) + ": " +
                                              unicode_text(s.file_name ? s.file_name : ""),
                                          static_cast<int>(i));
        }
    return write_pdf(document, pages, out, error);
}

} // namespace exporter
