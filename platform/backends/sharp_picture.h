// The screen's vectors drawn again at a display's own resolution: lines one device pixel wide.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/graphics/drawn_vectors.h"

namespace platform::backends {

// The shapes, drawn for a screen of `screen_width` x `screen_height` pixels, at `width` x
// `height` device pixels (0xAARRGGBB by the framebuffer's index through `colours`): the picture
// scaled, each line one device pixel wide through the centres of the device pixels its scaled
// line passes, each polygon over the device pixels whose centres lie in the area its screen
// pixels cover (filled even-odd, outlined a screen pixel wide as the screen outlines it), on
// colour 0.
std::vector<uint32_t> sharp_picture(const graphics::DrawnVectors& vectors,
                                    const std::array<uint32_t, 256>& colours, int screen_width,
                                    int screen_height, int width, int height);

} // namespace platform::backends
