// What the show runner's modules share: the hit test and the slide's units.
#pragma once

#include <cstdint>

#include "show/slide_fit.h"

namespace core {
struct Slide;
struct Control;
} // namespace core

namespace show {

// The first control of the slide whose rectangle holds the point (ten-thousandths of the
// screen, all bounds inclusive); null when none does.
const core::Control* hit_control(const core::Slide& slide, int32_t x, int32_t y);

} // namespace show
