// SVG drawings (and .svgz) into the canvas, drawn by librsvg as the reference renderer draws them.
#pragma once

#include <string>

#include "importer/canvas.h"
#include "importer/import_options.h"

namespace importer {

// Paints the SVG document held in `text` (gzip-compressed or not) on the canvas; false, with
// `error` saying why, when it is no SVG, is damaged, declares entities that multiply or are read
// from outside, or draws nothing.
bool import_svg(const std::string& text, const ImportOptions& options, Canvas& canvas,
                LeftOut& left_out, std::string& error);

} // namespace importer
