// A show as a PDF: one page a slide, overlay pages, the end page, areas as working links.
#pragma once

#include <cstdio>
#include <string>

#include "core/presentation.h"
#include "exporter/slide_vectors.h"

namespace exporter {

// Writes the presentation, loaded from `name` (its slide files are found beside it), as a PDF of
// the screen's size, a point a pixel, titled `title`, to `out`; false with the reason in
// `error` (a slide that cannot be read, a write that failed).
bool write_show_pdf(const core::Presentation& p, const std::string& name, const std::string& title,
                    const Screen& screen, FILE* out, std::string& error);

} // namespace exporter
