// A show as a PDF: one page a slide, overlay pages, the end page, areas as working links.
#pragma once

#include <cstdio>
#include <string>

#include "core/loaded_show.h"
#include "exporter/slide_vectors.h"

namespace exporter {

// Writes the show, its slides as it gives them, as a PDF of the screen's size, a point a pixel,
// titled `title`, to `out`; false with the reason in `error` (a slide that cannot be read, a write
// that failed).
bool write_show_pdf(core::LoadedShow& show, const std::string& title, const Screen& screen,
                    FILE* out, std::string& error);

} // namespace exporter
