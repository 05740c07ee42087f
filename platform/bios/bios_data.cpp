// The BIOS data area does not exist on this host; its one write is accepted and has no effect.
#include "platform/bios/bios_data.h"

namespace platform::bios {

void write_video_mode_byte(uint8_t) {}

} // namespace platform::bios
