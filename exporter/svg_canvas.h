// A page of slides written as SVG text by our own formatter, numbers as integers and fixed
// decimals: the slide's own coordinates under its exact scale.
#pragma once

#include <cstdio>
#include <string>

#include "exporter/slide_vectors.h"

namespace exporter {

class SvgCanvas : public VectorCanvas {
  public:
    // Opens a document of `width` x `height` units (pixels of the screen) on `out`.
    SvgCanvas(FILE* out, int width, int height);
    // Closes the document; false when a write failed.
    bool finish();

    void colour(uint32_t rgb) override;
    void rectangle(double left, double top, double width, double height) override;
    void begin_slide(SlideScale scale) override;
    void line(core::SlidePoint from, core::SlidePoint to) override;
    void polygon(const core::SlidePoint* points, int count) override;
    void box(core::SlidePoint low, core::SlidePoint high) override;
    void exact_polygon(const core::SlidePoint* points, int count) override;
    void end_slide() override;

  private:
    void end_path();
    void point(char command, core::SlidePoint p);
    void flush_if_full();

    FILE* m_out;
    int m_height;
    std::string m_text;
    PagePixel m_pixel;
    char m_colour[8] = "#000000";
    bool m_in_path = false;
    bool m_ok = true;
};

} // namespace exporter
