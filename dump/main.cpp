// lumidump: lists a presentation file.
#include "core/program_options.h"
#include "dump/presentation_dump.h"
#include "platform/backends/ending_signals.h"
#include "platform/backends/host_choice.h"

// Sets up the signal handling, then reads the command line and returns its exit code if it ends
// the program; otherwise it installs the console host before listing the presentation named by the
// first word.
int main(int argc, char** argv) {
    platform::end_at_once_on_signals();
    static const core::ProgramAbout about = {
        "lumidump",
        "NAME",
        "Lists the presentation NAME.LVP: its first slide, its slides and what each control does.",
        {},
        1,
        1};
    const core::CommandLine line = core::read_command_line(argc, argv, about);
    if (line.end) return *line.end;
    platform::backends::install_console_host();
    return dump::dump_main(line.words[0]);
}
