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
//   fill X Y X Y ... [OPTS]           a solid polygon of 1 to 10 vertices; OPTS: count=N (what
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
    bool print = false;
    static const core::ProgramAbout about = {
        "sldtext",
        "TEXTFILE OUTPUT.SLD\n-d SLIDE.SLD",
        "Writes the slide file that a text file describes: lines, fills, texts and colours.",
        {{nullptr, 'd', core::Option::Value::None, 0, nullptr,
          "prints a slide file as that text, which writes the same bytes back"}},
        1,
        2};
    const core::CommandLine command = core::read_command_line(
        argc, argv, about, [&](int, const std::string&, std::string&) { return print = true; });
    if (command.end) return *command.end;
    if (print != (command.words.size() == 1))
        return core::wrong_usage(about, print ? "-d takes one slide file"
                                              : "a text file and the slide file to write");
    if (print) return print_text(command.words[0].c_str());
    const char* const source = command.words[0].c_str();
    const char* const target = command.words[1].c_str();
    std::vector<std::string> lines;
    std::string error;
    if (!tools::read_lines(source, lines, error))
        return fail(source, 0, "cannot be read: " + error);
    tools::SlideTextParser parser;
    int number = 0;
    for (const std::string& line : lines) {
        ++number;
        std::string notice;
        if (!parser.line(line, error, &notice)) return fail(source, number, error);
        if (!notice.empty())
            std::fprintf(stderr, "sldtext: %s:%d: %s\n", source, number, notice.c_str());
    }
    if (!parser.finish(error)) return fail(source, number, error);
    if (!tools::write_bytes(parser.bytes(), target, &error))
        return fail(target, 0, "cannot be written: " + error);
    return 0;
}
