// Which importer a source goes to: by what its bytes are, and for DXF by its extension too.
#pragma once

#include <string>

#include "importer/canvas.h"
#include "importer/import_options.h"

namespace importer {

// Paints the source on the canvas with the importer its kind needs; false, with `error`
// saying why, when it is empty, of no known kind, or its importer refuses it.
bool import_source(const std::string& name, const std::string& bytes, const ImportOptions& options,
                   Canvas& canvas, LeftOut& left_out, std::string& error);

} // namespace importer
