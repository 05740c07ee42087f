// Numbers appended to the text of a PDF or SVG: integers, and decimals of fixed places, never
// in exponent form (neither format reads one) and never through printf.
#pragma once

#include <charconv>
#include <string>

namespace exporter {

inline void append_int(std::string& out, int v) {
    char b[12];
    out.append(b, std::to_chars(b, b + sizeof b, v).ptr);
}

// `v` rounded to `places` decimals, trailing zeros and a bare point dropped: "0.5", "12",
// "0.667", "0" (not "-0").
void append_decimal(std::string& out, double v, int places);

} // namespace exporter
