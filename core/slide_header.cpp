// The opening bytes every slide file has.
#include "core/slide_header.h"

#include <cstring>

#include "core/sld_format.h"

namespace core {

// Compares 19 bytes from the stream's position: 17 of signature with its closing zero, the type
// byte and the level. The stream is left after them, so seek back before reading the slide.
bool starts_a_slide(FILE* f) {
    unsigned char head[sld::kBytesBeforeLevel + 1];
    if (!f || std::fread(head, 1, sizeof head, f) != sizeof head) return false;
    return std::memcmp(head, sld::kSignature, sld::kSignatureLength) == 0 &&
           head[sld::kSignatureLength] == sld::kTypeIndicator &&
           (head[sld::kBytesBeforeLevel] == sld::kOldLevel ||
            head[sld::kBytesBeforeLevel] == sld::kNewLevel);
}

} // namespace core
