// Text from a show's files as Unicode, for documents that hold Unicode text.
#pragma once

#include <string>

namespace exporter {

// The bytes as UTF-8: kept when they are valid UTF-8 (a show made on Linux), else read as the
// player's code page, CP437, shows them; control characters as their CP437 pictures.
std::string unicode_text(const std::string& bytes);

} // namespace exporter
