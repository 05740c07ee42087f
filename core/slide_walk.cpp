// The colours of a slide's colour numbers on the screens the player draws on.
#include "core/slide_walk.h"

namespace core {

namespace {

// Slide colour numbers in the order of the CAD index, as the VGA palette numbers them.
constexpr int kColourTable[16] = {0, 12, 14, 10, 11, 9, 13, 15, 8, 4, 6, 2, 3, 1, 5, 7};
// The two-colour modes draw everything in this colour.
constexpr int kTwoColourScreenColour = 6;

} // namespace

int screen_colour(int slide_colour, int max_colour) {
    // With the 256 colours of the CAD index a slide's colour number is its colour.
    if (max_colour == 255) return slide_colour;
    int c = slide_colour > max_colour ? 15 : slide_colour;
    if (max_colour == 1) c = kTwoColourScreenColour;
    return kColourTable[c & 0x0F];
}

} // namespace core
