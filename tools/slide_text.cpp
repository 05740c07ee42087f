// sldtext: writes an AutoCAD slide file from a text form, one record a line (# starts a comment
// line), and with -d prints a slide file as that text form. Slide coordinates have y upwards.
//
//   header HIGHX HIGHY [LEVEL] [OPTS] extents, level 2 unless given (first line); OPTS keep what
//                                     a file's header held: big-endian, ratio=R, fill=N,
//                                     filler=N (level 1), test=N (level 2)
//   colour N                          AutoCAD colour number 0-255 (also: color)
//   vector X1 Y1 X2 Y2                a line
//   offset DX1 DY1 DX2 DY2            a line relative to the last point (-128..127)
//   endpoint DX DY                    a line from the last point (-128..127)
//   fill X Y X Y ... [OPTS]           a solid polygon of 3 to 10 vertices; OPTS: count=N (what
//                                     the start record says), start=Y, end=X,Y (its records' Y)
//   rect X1 Y1 X2 Y2                  the outline of a rectangle
//   text X Y HEIGHT STRING            text in the stroke font; ctext centres it on X
//   bytes HH HH ...                   bytes as they stand, where no record says them
//   end [L]                           the end of the slide (added when missing)
//   no-end                            the slide has no end record
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "core/program_options.h"
#include "core/shown_text.h"
#include "platform/backends/ending_signals.h"
#include "platform/dos/host_files.h"
#include "tools/slide_text_form.h"
#include "tools/text_lines.h"

namespace {

int fail(const char* file, int line, const std::string& what) {
    std::fprintf(stderr, "sldtext: %s:%d: %s\n", core::printable(file).c_str(), line, what.c_str());
    return 1;
}

// Prints the slide file as the text form.
int print_text(const char* path) {
    std::string bytes, reason;
    if (!platform::dos::read_regular_file(path, bytes, reason))
        return fail(path, 0, "cannot be read: " + reason);
    std::string error;
    if (!tools::print_slide_text(std::vector<uint8_t>(bytes.begin(), bytes.end()), std::cout,
                                 error))
        return fail(path, 0, error);
    std::cout.flush();
    return std::cout ? 0 : fail(path, 0, "the text cannot be written");
}

} // namespace

int main(int argc, char** argv) {
    platform::end_at_once_on_signals();
    if (core::answer_help_or_version(
            argc, argv,
            {"sldtext", "TEXTFILE OUTPUT.SLD | -d SLIDE.SLD",
             "Writes the slide file that a text file describes: lines, fills, texts and colours.\n"
             "With -d prints a slide file as that text, which writes the same bytes back."}))
        return 0;
    if (argc == 3 && std::string(argv[1]) == "-d") return print_text(argv[2]);
    if (argc != 3) {
        std::fprintf(stderr, "usage: sldtext TEXTFILE OUTPUT.SLD\n       sldtext -d SLIDE.SLD\n");
        return 1;
    }
    std::vector<std::string> lines;
    std::string error;
    if (!tools::read_lines(argv[1], lines, error))
        return fail(argv[1], 0, "cannot be read: " + error);
    tools::SlideTextParser parser;
    int number = 0;
    for (const std::string& line : lines) {
        ++number;
        std::string notice;
        if (!parser.line(line, error, &notice)) return fail(argv[1], number, error);
        if (!notice.empty())
            std::fprintf(stderr, "sldtext: %s:%d: %s\n", argv[1], number, notice.c_str());
    }
    if (!parser.finish(error)) return fail(argv[1], number, error);
    if (!tools::write_bytes(parser.bytes(), argv[2], &error))
        return fail(argv[2], 0, "cannot be written: " + error);
    return 0;
}
