// Names and commands as UTF-8: valid UTF-8 kept, anything else read as CP437.
#include "exporter/unicode_text.h"

#include <cstdint>

#include "platform/textui/cell_screen.h"
#include "platform/unicode/utf8.h"

namespace exporter {

namespace {

bool valid_utf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<uint8_t>(s[i]);
        if (c < 0x20 || c == 0x7F) return false; // a control byte: the code page's picture
        const size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 0;
        if (length == 0 || i + length > s.size()) return false;
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<uint8_t>(s[i + k]) & 0xC0) != 0x80) return false;
        if (length == 2 && c < 0xC2) return false; // an overlong form
        i += length;
    }
    return true;
}

} // namespace

std::string unicode_text(const std::string& bytes) {
    if (valid_utf8(bytes)) return bytes;
    std::string out;
    for (char c : bytes)
        platform::append_utf8(out, platform::textui::cp437_to_unicode(static_cast<uint8_t>(c)));
    return out;
}

} // namespace exporter
