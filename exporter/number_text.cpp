// Fixed decimals by std::to_chars, which rounds exactly and reads no locale.
#include "exporter/number_text.h"

#include <algorithm>

namespace exporter {

void append_decimal(std::string& out, double v, int places) {
    char b[64];
    char* end = std::to_chars(b, b + sizeof b, v, std::chars_format::fixed, places).ptr;
    char* point = std::find(b, end, '.');
    if (point != end) {
        while (end[-1] == '0')
            --end;
        if (end[-1] == '.') --end;
    }
    if (end - b == 2 && b[0] == '-' && b[1] == '0') {
        out += '0';
        return;
    }
    out.append(b, end);
}

} // namespace exporter
