// What every import is asked and what it tells back.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "importer/palette.h"

namespace importer {

struct ImportOptions {
    Colours colours = Colours::Vga16;
    // Fill the whole screen instead of keeping the source's proportions.
    bool stretch = false;
    // A colour painted under the drawing, as a page shows it.
    std::optional<uint32_t> background;
    // Error diffusion over the photographic parts of a picture when the palette is 16 colours.
    bool dither = true;
};

// What an import could not carry into the slide exactly: each feature left out or approximated,
// with how many times the source has it, said once on standard error.
class LeftOut {
  public:
    // `what` is the feature's name for one ("filter (blur)"), `many` for more ("filters (blur)").
    void left_out(const std::string& what, const std::string& many, long count = 1);
    void approximated(const std::string& what, const std::string& many, long count = 1);
    bool empty() const { return m_left_out.empty() && m_approximated.empty(); }
    // "approximated: 3 gradients (dithered); left out: 1 filter (blur)", or "" when nothing was.
    std::string sentence() const;

  private:
    using Counts = std::map<std::string, std::pair<std::string, long>>;
    static void add(Counts& counts, const std::string& what, const std::string& many, long n);
    Counts m_left_out, m_approximated;
};

} // namespace importer
