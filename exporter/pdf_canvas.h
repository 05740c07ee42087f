// A PDF page's content stream written by our own formatter: slide points as the slide's own
// integers under its exact scale.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "exporter/slide_vectors.h"

namespace exporter {

class PdfCanvas : public VectorCanvas {
  public:
    // A page of `height` points (a point a pixel of the screen).
    explicit PdfCanvas(int height);
    ~PdfCanvas() override;
    // The content stream drawn, as text; the canvas is spent after it.
    std::string finish();

    void colour(uint32_t rgb) override;
    void rectangle(double left, double top, double width, double height) override;
    void begin_slide(SlideScale scale) override;
    void line(core::SlidePoint from, core::SlidePoint to) override;
    void polygon(const core::SlidePoint* points, int count) override;
    void box(core::SlidePoint low, core::SlidePoint high) override;
    void exact_polygon(const core::SlidePoint* points, int count) override;
    void end_slide() override;

  private:
    void stroke_pending();
    void set_colour_now();
    void point(core::SlidePoint p, const char* op);

    int m_height;
    PagePixel m_pixel;
    std::string m_text;
    std::vector<std::array<int16_t, 4>> m_lines; // the path of one colour not yet stroked
    uint32_t m_colour = 0, m_set_colour = 0;
    bool m_colour_set = false;
};

} // namespace exporter
