// lumimake: makes a self-running presentation.
#include "core/presentation.h"
#include "core/program_options.h"
#include "maker/self_running_maker.h"
#include "platform/backends/ending_signals.h"
#include "platform/backends/host_choice.h"

int main(int argc, char** argv) {
    platform::end_at_once_on_signals();
    if (core::answer_help_or_version(
            argc, argv,
            {"lumimake", "NAME [OUT]",
             "Makes the self-running program OUT (NAME when not given): a copy of lumishow with "
             "the\ncompiled presentation NAME.LVP appended."}))
        return 0;
    platform::backends::install_console_host();
    return maker::maker_main(core::presentation, argc, argv);
}
