// Fuzz target: the dump's listing loop on arbitrary bytes.
#include <cstdint>
#include <cstdio>

#include "dump/presentation_dump.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FILE* sink = std::fopen("/dev/null", "w");
    FILE* f =
        size ? fmemopen(const_cast<uint8_t*>(data), size, "rb") : std::fopen("/dev/null", "rb");
    if (!f) return 0;
    dump::dump_listing(f, sink);
    return 0;
}
