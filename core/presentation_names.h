// The presentation a command-line name stands for, and the files made from such a name.
#pragma once

#include <string>

namespace core {

// The name without a trailing ".LVP" in any case; dots elsewhere are part of the name.
std::string without_lvp(const std::string& name);

// The file to read for a name: NAME.LVP with NAME whole when it exists; otherwise, when NAME
// has another extension, that extension replaced (DEMO.TXT reads DEMO.LVP); else NAME.LVP.
std::string presentation_to_read(const std::string& name);

// The file to create for a name: NAME.LVP with NAME whole and in the case typed, for a Linux
// user reads BOOTH as another file than booth; a name given with .LVP in any case keeps none
// of it, so the extension is always in capitals.
std::string presentation_to_create(const std::string& name);

} // namespace core
