// Content stream operators, a path a colour run: every line of one colour that comes in a row
// is one path stroked once, as the player draws them in order. Within the path the lines are
// written in order of their points (a path's lines are stroked at once, in any order the same
// picture): neighbours share their leading digits, which zlib packs
// 7 % smaller.
#include "exporter/pdf_canvas.h"

#include <algorithm>

#include "exporter/number_text.h"

namespace exporter {

PdfCanvas::PdfCanvas(int height) : m_height(height) {
    // Lines are hairlines: the thinnest line the device draws, one pixel of whatever screen or
    // zoom the page is shown at, as the player's lines are one pixel of its screen.
    m_text = "0 w 2 J 0 j\n";
}

PdfCanvas::~PdfCanvas() = default;

std::string PdfCanvas::finish() {
    stroke_pending();
    return std::move(m_text);
}

void PdfCanvas::colour(uint32_t rgb) {
    m_colour = rgb;
}

void PdfCanvas::set_colour_now() {
    if (m_colour_set && m_set_colour == m_colour) return;
    stroke_pending();
    std::string c;
    for (int shift : {16, 8, 0}) {
        append_decimal(c, (m_colour >> shift & 0xFF) / 255.0, 3);
        c += ' ';
    }
    m_text += c;
    m_text += "RG ";
    m_text += c;
    m_text += "rg\n";
    m_set_colour = m_colour;
    m_colour_set = true;
}

void PdfCanvas::rectangle(double left, double top, double width, double height) {
    set_colour_now();
    stroke_pending();
    append_decimal(m_text, left, 2);
    m_text += ' ';
    append_decimal(m_text, m_height - top - height, 2);
    m_text += ' ';
    append_decimal(m_text, width, 2);
    m_text += ' ';
    append_decimal(m_text, height, 2);
    m_text += " re f\n";
}

void PdfCanvas::begin_slide(SlideScale scale) {
    stroke_pending();
    m_pixel = page_pixel(scale);
    // The colour set inside the slide's q ... Q is forgotten at its end.
    m_text += "q ";
    append_decimal(m_text, scale.x, 12);
    m_text += " 0 0 ";
    append_decimal(m_text, scale.y, 12);
    m_text += ' ';
    append_decimal(m_text, scale.offset_x, 12);
    m_text += ' ';
    append_decimal(m_text, scale.offset_y, 12);
    m_text += " cm\n";
}

void PdfCanvas::end_slide() {
    stroke_pending();
    m_text += "Q\n";
    m_colour_set = false;
}

void PdfCanvas::point(core::SlidePoint p, const char* op) {
    append_int(m_text, p.x);
    m_text += ' ';
    append_int(m_text, p.y);
    m_text += op;
}

void PdfCanvas::line(core::SlidePoint from, core::SlidePoint to) {
    set_colour_now();
    m_lines.push_back({from.y, from.x, to.y, to.x});
}

void PdfCanvas::polygon(const core::SlidePoint* points, int count) {
    set_colour_now();
    stroke_pending();
    // Through the centres of its pixels, outlined by a pen of a page pixel: the player fills the
    // polygon and draws its outline in the same colour.
    m_text += "q ";
    const double dx = m_pixel.to_centre_x(), dy = m_pixel.to_centre_y();
    if (dx != 0 || dy != 0) {
        m_text += "1 0 0 1 ";
        append_decimal(m_text, dx, 6);
        m_text += ' ';
        append_decimal(m_text, dy, 6);
        m_text += " cm ";
    }
    append_decimal(m_text, m_pixel.pen, 6);
    m_text += " w ";
    point(points[0], " m ");
    for (int i = 1; i < count; ++i)
        point(points[i], " l ");
    m_text += "h B Q\n";
}

void PdfCanvas::exact_polygon(const core::SlidePoint* points, int count) {
    set_colour_now();
    stroke_pending();
    // The page's own hairline outlines it.
    point(points[0], " m ");
    for (int i = 1; i < count; ++i)
        point(points[i], " l ");
    m_text += "h B\n";
}

void PdfCanvas::box(core::SlidePoint low, core::SlidePoint high) {
    set_colour_now();
    stroke_pending();
    // From the edges of its corner pixels.
    append_decimal(m_text, low.x - m_pixel.left, 6);
    m_text += ' ';
    append_decimal(m_text, low.y - m_pixel.below, 6);
    m_text += ' ';
    append_decimal(m_text, high.x - low.x + m_pixel.x, 6);
    m_text += ' ';
    append_decimal(m_text, high.y - low.y + m_pixel.y, 6);
    m_text += " re f\n";
}

void PdfCanvas::stroke_pending() {
    if (m_lines.empty()) return;
    std::sort(m_lines.begin(), m_lines.end());
    for (const auto& l : m_lines) {
        point(core::SlidePoint{l[1], l[0]}, " m ");
        point(core::SlidePoint{l[3], l[2]}, " l\n");
    }
    m_lines.clear();
    m_text += "S\n";
}

} // namespace exporter
