// A PDF assembled from pages already drawn (their deflated content streams): the areas' link
// and text annotations with their descriptions, the viewer's Back, the pages' display
// durations, the outline and the title, written the same bytes every run (qpdf).
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "exporter/show_pages.h"

namespace exporter {

struct PdfDocument {
    int width = 640, height = 480;                    // of every page, in points
    std::string title;                                // UTF-8; none when empty
    std::string creator;                              // the program; none when empty
    std::vector<std::string> contents;                // each page's content stream, deflated
    std::vector<std::pair<std::string, int>> outline; // entries: title, page index
};

// Writes the document to `out`, with each page's links and timing from `planned` (in the same
// order; empty for a document of no links), a page of `height` points for a screen of
// `max_y` + 1 pixels (a point a pixel); false with the reason in `error`. Its identifier is
// made from its content and it holds no date but SOURCE_DATE_EPOCH's when that is set.
bool write_pdf(const PdfDocument& document, const std::vector<Page>& planned, FILE* out,
               std::string& error);

} // namespace exporter
