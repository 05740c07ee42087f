// A picture shown smaller than it is, without losing its thin lines.
#pragma once

#include <cstdint>
#include <vector>

namespace platform::backends {

// The picture of `width` x `height` pixels (0xAARRGGBB) reduced to `to_width` x `to_height`,
// each no larger than the picture: every pixel of the result stands for the block of pixels it
// covers and takes the colour of the block's first pixel that is not black, so a line one pixel
// wide stays visible at any smaller size. `black` is the colour of an unlit pixel.
std::vector<uint32_t> reduce_picture(const std::vector<uint32_t>& picture, int width, int height,
                                     int to_width, int to_height, uint32_t black);

} // namespace platform::backends
