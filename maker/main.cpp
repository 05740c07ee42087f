// lumimake: makes a self-running presentation.
#include "core/presentation.h"
#include "core/program_options.h"
#include "maker/self_running_maker.h"
#include "platform/backends/ending_signals.h"
#include "platform/backends/host_choice.h"

// Parses the command line, then passes its words to maker_main, whose result becomes the exit
// status.
int main(int argc, char** argv) {
    platform::end_at_once_on_signals();
    static const core::ProgramAbout about = {
        "lumimake",
        "NAME [OUT]",
        "Makes the self-running program OUT (NAME when not given): a copy of lumishow with "
        "the\ncompiled presentation NAME.LVP appended.",
        {},
        1,
        2};
    const core::CommandLine line = core::read_command_line(argc, argv, about);
    // A set end is already the exit status, so the run stops before the console host is installed.
    if (line.end) return *line.end;
    platform::backends::install_console_host();
    // maker_main reads the first word unchecked, so the list must not be empty here; a second
    // names the output.
    return maker::maker_main(core::presentation, line.words);
}
