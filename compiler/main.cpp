// lumicomp: compiles a presentation into one file.
#include "compiler/presentation_compiler.h"
#include "core/presentation.h"
#include "core/program_options.h"
#include "platform/backends/ending_signals.h"
#include "platform/backends/host_choice.h"

int main(int argc, char** argv) {
    platform::end_at_once_on_signals();
    static const core::ProgramAbout about = {
        "lumicomp",
        "NAME [OUT]",
        "Packs NAME.LVP and all its slide files into one compiled presentation, "
        "OUT.LVP\n(NAME.LVP itself when OUT is not given).",
        {},
        1,
        2};
    const core::CommandLine line = core::read_command_line(argc, argv, about);
    if (line.end) return *line.end;
    platform::backends::install_console_host();
    return compiler::compiler_main(core::presentation, line.words);
}
