// lumidump: lists a presentation file.
#include "core/program_options.h"
#include "dump/presentation_dump.h"
#include "platform/backends/ending_signals.h"
#include "platform/backends/host_choice.h"

int main(int argc, char** argv) {
    platform::end_at_once_on_signals();
    if (core::answer_help_or_version(argc, argv,
                                     {"lumidump", "NAME",
                                      "Lists the presentation NAME.LVP: its first slide, its "
                                      "slides and what each control does."}))
        return 0;
    platform::backends::install_console_host();
    return dump::dump_main(argc, argv);
}
