// Pictures (PNG through libpng, JPEG through libjpeg) into the canvas: scaled to the screen,
// each pixel the nearest colour the player shows.
#pragma once

#include <string>

#include "importer/canvas.h"
#include "importer/import_options.h"

namespace importer {

// True when the bytes open as a PNG or a JPEG file does.
bool looks_like_picture(const std::string& bytes);

// Paints the picture; false, with `error` saying why, when it cannot be decoded.
bool import_picture(const std::string& bytes, const ImportOptions& options, Canvas& canvas,
                    LeftOut& left_out, std::string& error);

} // namespace importer
