// Control areas in units of 1/10000 of the screen's largest coordinate, and screen pixels.
#pragma once

#include <cstdint>

namespace designer {

// Both directions truncate toward zero in 32-bit arithmetic, so a round trip can lower a
// value a little (4500 at a largest coordinate of 639 comes back as 4491).
inline int16_t units_to_pixel(int16_t units, int largest) {
    return static_cast<int16_t>(static_cast<int32_t>(largest) * units / 10000);
}
inline int16_t pixel_to_units(int16_t pixel, int largest) {
    return static_cast<int16_t>(static_cast<int32_t>(pixel) * 10000 / largest);
}

} // namespace designer
