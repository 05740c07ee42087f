// The launch record lives in initialised data, written once here and read through a volatile
// pointer so that the value in the file, not a value the compiler saw, is what counts.
#include "core/launch_record.h"

#include "core/binary_io.h"

namespace core {

// The marker must occur exactly once in the file: it is spelled here and nowhere else.
[[gnu::used]] uint8_t lumivox_launch_record[kLaunchRecordSize] = {
    'S', 't', 'a', 'r', 't', 'M', 'e', 'U', 'p', '!', 0, 0, 0, 0, 0,
};

uint8_t* launch_record() {
    return lumivox_launch_record;
}

int32_t embedded_offset() {
    const volatile uint8_t* p = lumivox_launch_record + kLaunchOffsetAt;
    uint32_t v = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                 static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
    return static_cast<int32_t>(v);
}

void set_embedded_offset(int32_t offset) {
    encode_i32(offset, lumivox_launch_record + kLaunchOffsetAt);
}

} // namespace core
