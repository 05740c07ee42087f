// The BIOS data area, which DOS programs wrote to tell the mouse driver about the screen.
#pragma once

#include <cstdint>

namespace platform::bios {

// The video-mode byte (segment 0x40, offset 0x49). Nothing reads it on this host: the write is
// kept so that the start-up order of the mouse stays as it was.
void write_video_mode_byte(uint8_t mode);

} // namespace platform::bios
