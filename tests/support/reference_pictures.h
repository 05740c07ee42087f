// Independent renderings of the drawings sldimport reads, to hold its slides against: SVG as
// rsvg-convert draws it, DXF as ezdxf reads it, colours as the player shows them.
#pragma once

#include <cstdint>
#include <string>

#include "tests/support/picture.h"

namespace testing_support {

// Each colour as the player shows its nearest slide colour on VGA.
uint32_t shown_on_vga(uint32_t rgb);

// rsvg-convert's rendering fitted into width x height as the slide is (aspect kept, centred), on
// the given background.
Picture rsvg(const std::string& svg, const std::string& background = "black", int width = 640,
             int height = 480);

// Writes ezdxf's own reading of a DXF drawing as SVG, its colours those the player shows and
// its lines `line_pixels` pixels of a 640 x 480 screen wide; false when ezdxf failed.
bool dxf_reference(const std::string& dxf, const std::string& svg, double line_pixels = 1);

} // namespace testing_support
