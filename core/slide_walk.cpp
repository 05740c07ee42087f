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

bool units_are_pixels(int high_x, int high_y, int max_x, int max_y) {
    return high_x == max_x && high_y == max_y;
}

bool fill_between_pixels(const SlidePoint* points, int count, int high_x, int high_y, int max_x,
                         int max_y) {
    if (max_x <= 0 || max_y <= 0 || high_x % max_x != 0 || high_y % max_y != 0) return false;
    const int k = high_x / max_x;
    if (k <= 1 || high_y / max_y != k) return false;
    for (int i = 0; i < count; ++i)
        if (points[i].x % k != 0 || points[i].y % k != 0) return true;
    return false;
}

} // namespace core
