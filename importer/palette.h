// Source colours to the slide colours the player shows nearest to them.
#pragma once

#include <cstdint>

namespace importer {

// Which colours a slide may show: the 16 of VGA (through the slide colour table), or the 256
// CAD colours that the svga adapter shows as they are.
enum class Colours { Vga16, Cad256 };

// The slide colour number whose screen colour is nearest to 0xRRGGBB (squared distance).
int slide_colour(uint32_t rgb, Colours colours);

// What the player shows for a slide colour, as 0xRRGGBB.
uint32_t shown_rgb(int slide_colour, Colours colours);

} // namespace importer
