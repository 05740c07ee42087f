// DXF drawings (the text form) into the canvas, read with dxflib.
#pragma once

#include <string>

#include "importer/canvas.h"
#include "importer/import_options.h"

namespace importer {

// Paints the DXF drawing held in `text` on the canvas, its extents fitted to the screen and its
// CAD colour numbers kept; false, with `error` saying why, when it is damaged, binary, or draws
// nothing.
bool import_dxf(const std::string& text, const ImportOptions& options, Canvas& canvas,
                LeftOut& left_out, std::string& error);

} // namespace importer
