// lvptext: writes a presentation file from a text form, one record a line (# starts a comment
// line), for examples and for authors without the designer; with -d prints a presentation file
// as that text form, which writes the same file back.
//
//   first N                          the first slide
//   slide N [data=OFFSET] NAME       a slide and its slide file name (without .SLD)
//                                    (numbers 1 to 32767; at most 32,767 slides, and as many
//                                    controls a slide)
//   jump N X1 Y1 X2 Y2 TARGET        also: overlay
//   timed-jump N TARGET DELAY        also: timed-overlay (delay in clock ticks); the rectangle
//                                    no program uses may follow
//   command N X1 Y1 X2 Y2 TEXT...    also: command-pause
//   shell | exit | previous N X1 Y1 X2 Y2
//   prefix HH HH ... / trailer HH HH ...   bytes before the start tag and after the end mark,
//                                    when a file holds other ones than the writer's
//   numbers any                      slide and control numbers of any 16-bit value follow, as
//                                    a file may hold though the designer gives none of them
// A name or command may be quoted ("..." with \", \\ and \xHH) to keep blanks at its ends.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "core/numbering.h"
#include "core/presentation.h"
#include "core/presentation_names.h"
#include "core/program_options.h"
#include "core/replacing_file.h"
#include "core/shown_text.h"
#include "platform/backends/ending_signals.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/host_files.h"
#include "tools/presentation_text_form.h"
#include "tools/text_lines.h"

namespace {

int fail(const std::string& file, int line, const std::string& what) {
    std::fprintf(stderr, "lvptext: %s:%d: %s\n", core::printable(file).c_str(), line, what.c_str());
    return 1;
}

// Prints NAME.LVP as the text form.
int print_text(const std::string& name) {
    std::string path = core::presentation_to_read(name), file, reason;
    if (!platform::dos::read_regular_file(platform::dos::host_path(path), file, reason))
        return fail(path, 0, "cannot be read: " + reason);
    std::vector<uint8_t> bytes(file.begin(), file.end());
    std::string error;
    bool compiled = false;
    if (!tools::print_presentation_text(bytes, std::cout, error, compiled))
        return fail(path, 0, error);
    if (compiled)
        std::fprintf(stderr, "lvptext: %s is compiled: printed as its plain form\n",
                     core::printable(path).c_str());
    std::cout.flush();
    return std::cout ? 0 : fail(path, 0, "the text cannot be written");
}

// The system's own messages, with the host's reason after them.
bool write_file(const std::vector<uint8_t>& bytes, const std::string& path) {
    core::ReplacingFile replacing(path);
    FILE* f = replacing.ready() ? std::fopen(replacing.temporary().c_str(), "wb") : nullptr;
    if (!f) {
        const std::string reason =
            replacing.ready() ? platform::dos::last_failure() : replacing.failure();
        std::printf("Can't create file: %s: %s\n", core::printable(path).c_str(), reason.c_str());
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    std::string reason = ok ? "" : platform::dos::last_failure();
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        reason = platform::dos::last_failure();
    }
    if (ok && !replacing.commit()) {
        ok = false;
        reason = replacing.failure();
    }
    if (!ok)
        std::printf("Can't write file: %s: %s\n", core::printable(path).c_str(), reason.c_str());
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    platform::end_at_once_on_signals();
    bool print = false;
    static const core::ProgramAbout about = {
        "lvptext",
        "TEXTFILE NAME\n-d NAME",
        "Writes the presentation NAME.LVP that a text file describes, a record a line.",
        {{nullptr, 'd', core::Option::Value::None, 0, nullptr,
          "prints NAME.LVP as that text, which writes the same file back"}},
        1,
        2};
    const core::CommandLine command = core::read_command_line(
        argc, argv, about, [&](int, const std::string&, std::string&) { return print = true; });
    if (command.end) return *command.end;
    if (print != (command.words.size() == 1))
        return core::wrong_usage(about, print ? "-d takes one presentation"
                                              : "a text file and the presentation to write");
    if (print) return print_text(command.words[0]);
    const char* const source = command.words[0].c_str();
    std::vector<std::string> lines;
    std::string error;
    if (!tools::read_lines(source, lines, error))
        return fail(source, 0, "cannot be read: " + error);
    // The one presentation of this program, built here from the text and written out.
    core::OwnedPresentation presentation;
    tools::PresentationTextParser parser(presentation);
    int number = 0;
    for (const std::string& line : lines) {
        ++number;
        if (!parser.line(line, error))
            return fail(source, number, error + ": " + tools::quoted_line(line));
    }
    std::vector<uint8_t> bytes = parser.bytes();
    if (bytes.empty()) return fail(source, number, "out of memory");
    return write_file(bytes, core::presentation_to_create(command.words[1])) ? 0 : 1;
}
