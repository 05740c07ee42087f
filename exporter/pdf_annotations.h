// What cairo cannot write into a PDF: the areas' link and text annotations with their
// descriptions, the viewer's Back, and the pages' display durations (qpdf).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "exporter/show_pages.h"

namespace exporter {

// Adds to the PDF in `pdf`, whose pages are the planned ones in order on a page of `height`
// points for a screen of `max_y` + 1 pixels (a point a pixel), each page's links and timing,
// and writes the document to `out`; false with the reason in `error`.
bool annotate_pdf(const std::string& pdf, const std::vector<Page>& pages, int max_y, FILE* out,
                  std::string& error);

} // namespace exporter
