// SVG drawings into the canvas, read with libxml2 (no network, no entities) and svgpp.
#pragma once

#include <string>

#include "importer/canvas.h"
#include "importer/import_options.h"

namespace importer {

// Paints the SVG document held in `text` on the canvas; false, with `error` saying why, when it
// is no SVG, is damaged, or declares entities (which are never read or expanded).
bool import_svg(const std::string& text, const ImportOptions& options, Canvas& canvas,
                LeftOut& left_out, std::string& error);

} // namespace importer
