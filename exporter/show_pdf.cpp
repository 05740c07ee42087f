// Drawing a show's pages with cairo's PDF surface, its outline and title, then its links.
#include "exporter/show_pdf.h"

#include <cairo-pdf.h>
#include <vector>

#include "core/loaded_show.h"
#include "exporter/pdf_annotations.h"
#include "exporter/show_pages.h"
#include "exporter/unicode_text.h"
#include "platform/dos/dos_paths.h"
#include "platform/graphics/font8x8.h"

namespace exporter {

namespace {

cairo_status_t append_to_string(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

void set_rgb(cairo_t* cr, uint32_t rgb) {
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                         (rgb & 0xFF) / 255.0);
}

// Text in the player's 8 x 8 font, each lit dot a square of `size` units, its top left at x, y.
void draw_text(cairo_t* cr, double x, double y, const std::string& text, int size) {
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t* rows = platform::graphics::glyph_rows(static_cast<unsigned char>(text[i]));
        for (int row = 0; row < 8; ++row)
            for (int column = 0; column < 8; ++column)
                if (rows[row] & (0x80 >> column))
                    cairo_rectangle(cr, x + (8.0 * i + column) * size, y + row * size, size, size);
    }
    cairo_fill(cr);
}

// The end of the show, as the player's end screen shows it: centred, bottoms on their rows.
void draw_end_screen(cairo_t* cr, const Screen& screen) {
    set_rgb(cr, screen.rgb[0]);
    cairo_paint(cr);
    const int middle = screen.max_x / 2, row = screen.max_y / 2 - 20;
    set_rgb(cr, screen.rgb[2]);
    const std::string big = "Lumivox Presentation System", small = "Lumivox 1.00";
    draw_text(cr, middle - 8.0 * static_cast<double>(big.size()), row - 16, big, 2);
    draw_text(cr, middle - 4.0 * static_cast<double>(small.size()), row + 20 - 8, small, 1);
}

bool draw_page(cairo_t* cr, const Page& page, core::LoadedShow& show, const Screen& screen,
               std::string& error) {
    if (page.drawn.empty()) {
        draw_end_screen(cr, screen);
        return true;
    }
    bool first = true;
    for (const core::Slide* s : page.drawn) {
        const core::SlideBytes& bytes = show.slide(*s);
        FILE* f = bytes.stream();
        if (!f) {
            error = "slide " + std::to_string(s->number) + ": can't read " + bytes.shown;
            return false;
        }
        draw_slide_vectors(cr, f, screen, first);
        std::fclose(f);
        first = false;
    }
    for (const PageLink& l : page.links)
        if (l.labelled) {
            set_rgb(cr, screen.rgb[7]);
            draw_text(cr, l.left + 2, l.top + 2, l.text, 1);
        }
    return true;
}

} // namespace

bool write_show_pdf(core::LoadedShow& show, const std::string& title, const Screen& screen,
                    FILE* out, std::string& error) {
    const core::Presentation& p = show.presentation();
    const std::vector<Page> pages = plan_pages(p, screen.max_x, screen.max_y);
    std::string drawn;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(
        append_to_string, &drawn, screen.max_x + 1, screen.max_y + 1);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, unicode_text(title).c_str());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "lumipdf (Lumivox) 1.00");
    cairo_t* cr = cairo_create(surface);
    bool ok = true;
    for (const Page& page : pages) {
        if (!draw_page(cr, page, show, screen, error)) {
            ok = false;
            break;
        }
        cairo_show_page(cr);
    }
    // The outline lists every slide's own page, by number and name.
    for (size_t i = 0; ok && i < pages.size(); ++i)
        if (pages[i].drawn.size() == 1) {
            const core::Slide& s = *pages[i].slide;
            const std::string entry =
                std::to_string(s.number) + ": " + unicode_text(s.file_name ? s.file_name : "");
            const std::string target = "page=" + std::to_string(i + 1);
            cairo_pdf_surface_add_outline(surface, CAIRO_PDF_OUTLINE_ROOT, entry.c_str(),
                                          target.c_str(), CAIRO_PDF_OUTLINE_FLAG_OPEN);
        }
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    if (ok && cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        error = cairo_status_to_string(cairo_surface_status(surface));
        ok = false;
    }
    cairo_surface_destroy(surface);
    return ok && annotate_pdf(drawn, pages, screen.max_y, out, error);
}

} // namespace exporter
