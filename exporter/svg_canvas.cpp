// SVG text a path a colour run: one <path> holds every line of one colour that comes in a row,
// as the player draws them in order; a fill is a <path> of its own.
#include "exporter/svg_canvas.h"

#include <algorithm>

#include "exporter/number_text.h"

namespace exporter {

namespace {

constexpr size_t kFlushAt = 1 << 16;

// Lines are one pixel of the screen the picture is shown at, whatever it is scaled by (the
// slide's own scale included): the thinnest line a viewer draws, as the player's are.
constexpr const char* kStroke = "\" vector-effect=\"non-scaling-stroke\"";

} // namespace

SvgCanvas::SvgCanvas(FILE* out, int width, int height) : m_out(out), m_height(height) {
    m_text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"";
    append_int(m_text, width);
    m_text += "\" height=\"";
    append_int(m_text, height);
    m_text += "\" viewBox=\"0 0 ";
    append_int(m_text, width);
    m_text += ' ';
    append_int(m_text, height);
    // Square ends reach the centre of a line's last pixel and the half beyond it, as a line of
    // the player lights both its end pixels; a line of one point is one pixel.
    m_text += "\" fill=\"none\" stroke-width=\"1\" stroke-linecap=\"square\">\n";
}

bool SvgCanvas::finish() {
    end_path();
    m_text += "</svg>\n";
    if (m_ok && std::fwrite(m_text.data(), 1, m_text.size(), m_out) != m_text.size()) m_ok = false;
    m_text.clear();
    return m_ok;
}

void SvgCanvas::colour(uint32_t rgb) {
    static const char hex[] = "0123456789abcdef";
    char c[8] = "#";
    for (int i = 0; i < 6; ++i)
        c[1 + i] = hex[rgb >> (20 - 4 * i) & 0xF];
    if (std::equal(c, c + 7, m_colour)) return;
    end_path();
    std::copy(c, c + 8, m_colour);
}

void SvgCanvas::rectangle(double left, double top, double width, double height) {
    end_path();
    m_text += "<rect x=\"";
    append_decimal(m_text, left, 2);
    m_text += "\" y=\"";
    append_decimal(m_text, top, 2);
    m_text += "\" width=\"";
    append_decimal(m_text, width, 2);
    m_text += "\" height=\"";
    append_decimal(m_text, height, 2);
    m_text += "\" fill=\"";
    m_text += m_colour;
    m_text += "\" stroke=\"none\"/>\n";
    flush_if_full();
}

void SvgCanvas::begin_slide(SlideScale scale) {
    end_path();
    m_pixel = page_pixel(scale);
    // Slide y grows upwards; page y downwards from the top.
    m_text += "<g transform=\"matrix(";
    append_decimal(m_text, scale.x, 12);
    m_text += " 0 0 ";
    append_decimal(m_text, -scale.y, 12);
    m_text += ' ';
    append_decimal(m_text, scale.offset_x, 12);
    m_text += ' ';
    append_decimal(m_text, m_height - scale.offset_y, 12);
    // A renderer that does not take the vector effect (librsvg) scales the stroke with the
    // slide: one pixel of the page in the slide's units keeps its lines a pixel wide there.
    m_text += ")\" stroke-width=\"";
    append_decimal(m_text, m_pixel.pen, 6);
    m_text += "\">\n";
}

void SvgCanvas::end_slide() {
    end_path();
    m_text += "</g>\n";
}

void SvgCanvas::point(char command, core::SlidePoint p) {
    m_text += command;
    append_int(m_text, p.x);
    m_text += ' ';
    append_int(m_text, p.y);
}

void SvgCanvas::line(core::SlidePoint from, core::SlidePoint to) {
    if (!m_in_path) {
        m_text += "<path stroke=\"";
        m_text += m_colour;
        m_text += kStroke;
        m_text += " d=\"";
        m_in_path = true;
    }
    point('M', from);
    point('L', to);
    if (m_text.size() >= kFlushAt) flush_if_full();
}

void SvgCanvas::polygon(const core::SlidePoint* points, int count) {
    end_path();
    // The player fills the polygon and draws its outline in the same colour. The outline is
    // part of the area, so it widens with the zoom: no vector effect.
    m_text += "<path fill=\"";
    m_text += m_colour;
    m_text += "\" stroke=\"";
    m_text += m_colour;
    m_text += '"';
    // Through the centres of its pixels.
    const double dx = m_pixel.to_centre_x(), dy = m_pixel.to_centre_y();
    if (dx != 0 || dy != 0) {
        m_text += " transform=\"translate(";
        append_decimal(m_text, dx, 6);
        m_text += ' ';
        append_decimal(m_text, dy, 6);
        m_text += ")\"";
    }
    m_text += " d=\"";
    point('M', points[0]);
    for (int i = 1; i < count; ++i)
        point('L', points[i]);
    m_text += "Z\"/>\n";
    flush_if_full();
}

void SvgCanvas::exact_polygon(const core::SlidePoint* points, int count) {
    end_path();
    // Outlined a quarter of a page pixel wide, enough to close the seams between the pieces of
    // one region: a renderer that does not take the vector effect would widen a hairline to a
    // whole page pixel and the region with it.
    m_text += "<path fill=\"";
    m_text += m_colour;
    m_text += "\" stroke=\"";
    m_text += m_colour;
    m_text += "\" stroke-width=\"";
    append_decimal(m_text, m_pixel.pen / 4, 6);
    m_text += "\" d=\"";
    point('M', points[0]);
    for (int i = 1; i < count; ++i)
        point('L', points[i]);
    m_text += "Z\"/>\n";
    flush_if_full();
}

void SvgCanvas::box(core::SlidePoint low, core::SlidePoint high) {
    end_path();
    // From the edges of its corner pixels.
    m_text += "<rect x=\"";
    append_decimal(m_text, low.x - m_pixel.left, 6);
    m_text += "\" y=\"";
    append_decimal(m_text, low.y - m_pixel.below, 6);
    m_text += "\" width=\"";
    append_decimal(m_text, high.x - low.x + m_pixel.x, 6);
    m_text += "\" height=\"";
    append_decimal(m_text, high.y - low.y + m_pixel.y, 6);
    m_text += "\" fill=\"";
    m_text += m_colour;
    m_text += "\"/>\n";
    flush_if_full();
}

void SvgCanvas::end_path() {
    if (!m_in_path) return;
    m_text += "\"/>\n";
    m_in_path = false;
}

void SvgCanvas::flush_if_full() {
    if (m_text.size() < kFlushAt) return;
    if (m_ok && std::fwrite(m_text.data(), 1, m_text.size(), m_out) != m_text.size()) m_ok = false;
    m_text.clear();
}

} // namespace exporter
