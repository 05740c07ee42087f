// Escaping control characters of file texts, so that a name or command cannot command the
// terminal it is printed on (retitle it, clear it, move its cursor).
#include "core/shown_text.h"

#include <cstdio>

namespace core {

namespace {

void escape(std::string& out, unsigned char byte) {
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02x", byte);
    out += hex;
}

} // namespace

size_t utf8_sequence(std::string_view text, size_t at, char32_t& code) {
    const auto lead = static_cast<unsigned char>(text[at]);
    size_t length = lead >= 0xF0 && lead <= 0xF4   ? 4
                    : lead >= 0xE0 && lead <= 0xEF ? 3
                    : lead >= 0xC2 && lead <= 0xDF ? 2
                                                   : 0;
    if (length == 0 || at + length > text.size()) return 0;
    code = lead & (0xFF >> (length + 1));
    for (size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80) return 0;
        code = code << 6 | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are no characters.
    const char32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (code < smallest || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
    return length;
}

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        char32_t code = 0;
        if (size_t length = byte >= 0x80 ? utf8_sequence(text, i, code) : 0) {
            // U+0080 to U+009F are the C1 controls, in UTF-8 as in a raw byte.
            if (code <= 0x9F)
                for (size_t k = 0; k < length; ++k)
                    escape(out, static_cast<unsigned char>(text[i + k]));
            else
                out.append(text.substr(i, length));
            i += length - 1;
            continue;
        }
        if (byte < 0x20 || byte == 0x7F || (byte >= 0x80 && byte <= 0x9F))
            escape(out, byte);
        else
            out += static_cast<char>(byte);
    }
    return out;
}

} // namespace core
