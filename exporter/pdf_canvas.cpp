// Content stream operators, a path a colour run: every line of one colour that comes in a row
// is one path stroked once, as the player draws them in order. The text goes through zlib a
// block at a time, so a page of a million vectors never holds its whole text.
#include "exporter/pdf_canvas.h"

#include <zlib.h>

#include "exporter/number_text.h"

namespace exporter {

namespace {

constexpr size_t kBlock = 1 << 16;

} // namespace

class PdfCanvas::Deflater {
  public:
    Deflater() {
        m_stream.zalloc = Z_NULL;
        m_stream.zfree = Z_NULL;
        m_stream.opaque = Z_NULL;
        deflateInit2(&m_stream, kPdfDeflateLevel, Z_DEFLATED, 15, 8, kPdfDeflateStrategy);
    }
    ~Deflater() { deflateEnd(&m_stream); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    void add(const std::string& text, bool last) {
        m_stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
        m_stream.avail_in = static_cast<uInt>(text.size());
        const int flush = last ? Z_FINISH : Z_NO_FLUSH;
        int status;
        do {
            const size_t at = m_out.size();
            m_out.resize(at + kBlock);
            m_stream.next_out = reinterpret_cast<Bytef*>(&m_out[at]);
            m_stream.avail_out = static_cast<uInt>(kBlock);
            status = deflate(&m_stream, flush);
            m_out.resize(at + kBlock - m_stream.avail_out);
        } while (m_stream.avail_out == 0 || (last && status != Z_STREAM_END && status != Z_STREAM_ERROR));
    }

    std::string take() { return std::move(m_out); }

  private:
    z_stream m_stream{};
    std::string m_out;
};

PdfCanvas::PdfCanvas(int height) : m_height(height), m_deflater(std::make_unique<Deflater>()) {
    m_text.reserve(kBlock + 256);
    // Lines are hairlines: the thinnest line the device draws, one pixel of whatever screen or
    // zoom the page is shown at, as the player's lines are one pixel of its screen.
    m_text = "0 w 2 J 0 j\n";
}

PdfCanvas::~PdfCanvas() = default;

std::string PdfCanvas::finish() {
    stroke_pending();
    m_deflater->add(m_text, true);
    m_text.clear();
    return m_deflater->take();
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
    point(from, " m ");
    point(to, " l\n");
    m_path = true;
    if (m_text.size() >= kBlock) {
        m_deflater->add(m_text, false);
        m_text.clear();
    }
}

void PdfCanvas::polygon(const core::SlidePoint* points, int count) {
    set_colour_now();
    stroke_pending();
    point(points[0], " m ");
    for (int i = 1; i < count; ++i)
        point(points[i], " l ");
    // The player fills the polygon and draws its outline in the same colour.
    m_text += "h B\n";
}

void PdfCanvas::stroke_pending() {
    if (!m_path) return;
    m_text += "S\n";
    m_path = false;
}

} // namespace exporter
