// Slides the importer makes of pictures, for the tests that draw them at a display's own size.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

// Writes LOGO.SLD (an emblem of filled shapes with curved and slanted edges, black on white) and
// PHOTO.SLD (a photograph: smooth colour everywhere, hence fills of one row or column of pixels
// by the thousand) into `folder` with sldimport; their names without the extension, or none
// when the importer or ImageMagick failed.
std::vector<std::string> write_imported_slides(const std::string& folder);

} // namespace testing_support
