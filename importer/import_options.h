// What every import is asked and what it tells back.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "importer/palette.h"

namespace importer {

struct ImportOptions {
    Colours colours = Colours::Vga16;
    // Fill the whole screen instead of keeping the source's proportions.
    bool stretch = false;
    // A colour painted under the drawing, as a page shows it.
    std::optional<uint32_t> background;
};

// What an import could not carry into the slide, one sentence each, said once.
using LeftOut = std::set<std::string>;

} // namespace importer
