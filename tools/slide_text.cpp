// sldtext: writes an AutoCAD slide file from a text form, one record a line (# starts a comment
// line). Slide coordinates have y upwards.
//
//   header HIGHX HIGHY [LEVEL]        extents, level 2 unless given (first line)
//   colour N                          AutoCAD colour number 0-255 (also: color)
//   vector X1 Y1 X2 Y2                a line
//   offset DX1 DY1 DX2 DY2            a line relative to the last point (-128..127)
//   endpoint DX DY                    a line from the last point (-128..127)
//   fill X Y X Y ...                  a solid polygon of up to 10 vertices
//   rect X1 Y1 X2 Y2                  the outline of a rectangle
//   text X Y HEIGHT STRING            text in the stroke font; ctext centres it on X
//   end                               the end of the slide (added when missing)
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/program_options.h"
#include "tools/sld_writer.h"

namespace {

int fail(const char* file, int line, const std::string& what) {
    std::fprintf(stderr, "sldtext: %s:%d: %s\n", file, line, what.c_str());
    return 1;
}

bool in_range(long v, long lo, long hi) {
    return v >= lo && v <= hi;
}

} // namespace

int main(int argc, char** argv) {
    if (core::answer_help_or_version(
            argc, argv,
            {"sldtext", "TEXTFILE OUTPUT.SLD",
             "Writes the slide file that a text file describes: lines, fills, texts and colours."}))
        return 0;
    if (argc != 3) {
        std::fprintf(stderr, "usage: sldtext TEXTFILE OUTPUT.SLD\n");
        return 1;
    }
    std::ifstream text(argv[1]);
    if (!text) return fail(argv[1], 0, "cannot be read");
    tools::SldBytes slide;
    bool have_header = false, ended = false;
    std::string line;
    int number = 0;
    while (std::getline(text, line)) {
        ++number;
        std::istringstream in(line);
        std::string word;
        if (!(in >> word) || word[0] == '#') continue;
        if (ended) return fail(argv[1], number, "records after end");
        if (word == "header") {
            long hx, hy, level = 2;
            if (have_header || !(in >> hx >> hy) || !in_range(hx, 1, 32767) ||
                !in_range(hy, 1, 32767))
                return fail(argv[1], number, "expected: header HIGHX HIGHY [LEVEL], once");
            in >> level;
            slide.header(static_cast<int16_t>(hx), static_cast<int16_t>(hy),
                         static_cast<int>(level));
            have_header = true;
            continue;
        }
        if (!have_header) return fail(argv[1], number, "the header comes first");
        std::vector<long> v;
        long n;
        if (word == "text" || word == "ctext") {
            long x, y, h;
            std::string s;
            if (!(in >> x >> y >> h) || !std::getline(in >> std::ws, s))
                return fail(argv[1], number, "expected: text X Y HEIGHT STRING");
            if (word == "ctext") x -= tools::text_width(s, static_cast<int>(h)) / 2;
            // Drawn all the same, with blanks where the font has nothing: said, not hidden.
            const std::string missing = tools::missing_strokes(s);
            if (!missing.empty())
                std::fprintf(stderr,
                             "sldtext: %s:%d: the stroke font has nothing for \"%s\"; left blank\n",
                             argv[1], number, missing.c_str());
            slide.text(static_cast<int>(x), static_cast<int>(y), static_cast<int>(h), s);
            continue;
        }
        while (in >> n)
            v.push_back(n);
        auto words = [&](size_t count, long lo, long hi) {
            if (v.size() != count) return false;
            for (long x : v)
                if (!in_range(x, lo, hi)) return false;
            return true;
        };
        auto w = [&](size_t i) { return static_cast<int16_t>(v[i]); };
        auto b = [&](size_t i) { return static_cast<int8_t>(v[i]); };
        if ((word == "colour" || word == "color") && words(1, 0, 255)) {
            slide.colour(static_cast<uint8_t>(v[0]));
        } else if (word == "vector" && words(4, -32768, 32767)) {
            slide.vector(w(0), w(1), w(2), w(3));
        } else if (word == "rect" && words(4, -32768, 32767)) {
            slide.rectangle(w(0), w(1), w(2), w(3));
        } else if (word == "offset" && words(4, -128, 127)) {
            slide.offset_vector(b(0), b(1), b(2), b(3));
        } else if (word == "endpoint" && words(2, -128, 127)) {
            slide.endpoint_vector(b(0), b(1));
        } else if (word == "fill" && v.size() >= 6 && v.size() <= 20 && v.size() % 2 == 0 &&
                   words(v.size(), 0, 32767)) {
            std::vector<std::pair<int16_t, int16_t>> points;
            for (size_t i = 0; i < v.size(); i += 2)
                points.emplace_back(w(i), w(i + 1));
            slide.fill(points);
        } else if (word == "end" && v.empty()) {
            slide.end();
            ended = true;
        } else {
            return fail(argv[1], number, "bad record: " + line);
        }
    }
    if (!have_header) return fail(argv[1], number, "no header");
    if (!ended) slide.end();
    if (!slide.write(argv[2])) return fail(argv[2], 0, "cannot be written");
    return 0;
}
