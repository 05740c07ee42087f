// The 256 colours of the CAD colour index that slides number their colours in, for the svga
// adapter.
#pragma once

#include <cstdint>

namespace platform::graphics {

// A CAD colour number as 0xRRGGBB.
uint32_t cad_rgb(uint8_t index);

// The nearest of the 16 EGA/VGA colours to an RGB colour (by squared distance), for faces
// that show only those.
uint8_t nearest_ega(uint32_t rgb);

} // namespace platform::graphics
