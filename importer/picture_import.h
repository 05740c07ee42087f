// Pictures (PNG, JPEG, GIF, WebP, BMP, TIFF through gdk-pixbuf) into the canvas: scaled to the
// screen, each pixel the nearest colour the player shows, photographs dithered.
#pragma once

#include <string>

#include "importer/canvas.h"
#include "importer/import_options.h"

namespace importer {

// True when the bytes open as one of the picture formats read does.
bool looks_like_picture(const std::string& bytes);

// Paints the picture; false, with `error` saying why, when it is too large, cut off or damaged.
bool import_picture(const std::string& bytes, const ImportOptions& options, Canvas& canvas,
                    LeftOut& left_out, std::string& error);

} // namespace importer
