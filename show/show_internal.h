// What the show runner's modules share: the hit test and the screen's units.
#pragma once

#include <cstdint>

namespace core {
struct Slide;
struct Control;
} // namespace core

namespace show {

// The first control of the slide whose rectangle holds the point (ten-thousandths of the
// screen, all bounds inclusive); null when none does.
const core::Control* hit_control(const core::Slide& slide, int32_t x, int32_t y);

// A pixel position in ten-thousandths of the screen's largest coordinate, truncated.
int32_t to_units(int pixel, int largest);

// Ten-thousandths of the screen back to a pixel position.
int to_pixels(int32_t units, int largest);

} // namespace show
