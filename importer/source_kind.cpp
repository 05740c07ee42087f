// Telling sources apart by their opening bytes.
#include "importer/source_kind.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "importer/dxf_import.h"
#include "importer/picture_import.h"
#include "importer/svg_import.h"

namespace importer {

namespace {

// Tries the kinds in a fixed order: picture, SVG, DXF. import_source turns away empty input, then
// hands the bytes to the first kind that matches; that importer's answer is final, as no other is
// tried when it fails. The extension lets in an SVG or DXF whose opening bytes were not
// recognised, but a picture's bytes win over it.
bool starts_with(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

std::string lower_extension(const std::string& name) {
    size_t dot = name.find_last_of('.');
    size_t slash = name.find_last_of('/');
    // A dot before the last slash belongs to a directory: "a.b/plan" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string e = name.substr(dot + 1);
    std::transform(e.begin(), e.end(), e.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return e;
}

// An XML document whose root element is svg, by its first element's name.
bool looks_like_svg(const std::string& b) {
    size_t at = 0;
    if (starts_with(b, "\xEF\xBB\xBF")) at = 3;
    for (;;) {
        at = b.find('<', at);
        if (at == std::string::npos || at + 1 >= b.size()) return false;
        char c = b[at + 1];
        if (c == '?' || c == '!') {
            // Past this '<', or the next find would stop at it for ever.
            ++at;
            continue;
        }
        return b.compare(at + 1, 3, "svg") == 0;
    }
}

// A text DXF opens with a group code 0 and SECTION (or a comment, code 999); a binary one with
// its own signature.
bool looks_like_dxf(const std::string& b) {
    if (starts_with(b, "AutoCAD Binary DXF")) return true;
    std::istringstream in(b.substr(0, 4096));
    std::string code, value;
    while (std::getline(in, code) && std::getline(in, value)) {
        auto trim = [](std::string s) {
            // On a blank line this empties the string; below, npos + 1 wraps to 0, which erases
            // nothing more.
            s.erase(0, s.find_first_not_of(" \t\r"));
            s.erase(s.find_last_not_of(" \t\r") + 1);
            return s;
        };
        // The comment's text was read as this pair's value, so the next pair starts on a code
        // again.
        if (trim(code) == "999") continue;
        return trim(code) == "0" && trim(value) == "SECTION";
    }
    return false;
}

} // namespace

bool import_source(const std::string& name, const std::string& bytes, const ImportOptions& options,
                   Canvas& canvas, LeftOut& left_out, std::string& error) {
    if (bytes.empty()) {
        error = "is empty";
        return false;
    }
    std::string ext = lower_extension(name);
    if (looks_like_picture(bytes)) return import_picture(bytes, options, canvas, left_out, error);
    // Gzip bytes count as SVG whatever the name; import_svg unpacks them.
    if (looks_like_svg(bytes) || ext == "svg" || ext == "svgz" ||
        (bytes.size() > 2 && bytes[0] == '\x1f' && bytes[1] == '\x8b'))
        return import_svg(bytes, options, canvas, left_out, error);
    if (ext == "dxf" || looks_like_dxf(bytes))
        return import_dxf(bytes, options, canvas, left_out, error);
    error = "is of no kind sldimport reads (SVG, DXF, PNG, JPEG, GIF, WebP, BMP or TIFF)";
    return false;
}

} // namespace importer
