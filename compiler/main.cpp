// lumicomp: compiles a presentation into one file.
#include "compiler/presentation_compiler.h"
#include "core/presentation.h"
#include "core/program_options.h"
#include "platform/backends/ending_signals.h"
#include "platform/backends/host_choice.h"

int main(int argc, char** argv) {
    platform::end_at_once_on_signals();
    if (core::answer_help_or_version(
            argc, argv,
            {"lumicomp", "NAME [OUT]",
             "Packs NAME.LVP and all its slide files into one compiled presentation, "
             "OUT.LVP\n(NAME.LVP itself when OUT is not given)."}))
        return 0;
    platform::backends::install_console_host();
    return compiler::compiler_main(core::presentation, argc, argv);
}
