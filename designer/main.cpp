// lumiedit: the presentation designer.
#include "core/program_options.h"
#include "designer/designer_frame.h"
#include "platform/backends/ending_signals.h"
#include "platform/backends/host_choice.h"
#include "platform/backends/window_host.h"

int main(int argc, char** argv) {
    platform::end_at_once_on_signals();
    if (core::answer_help_or_version(
            argc, argv,
            {"lumiedit", "[NAME]",
             "Designs presentations: slides, controls and links, tested as they are, saved as "
             "NAME.LVP.\nOpens NAME.LVP when it is given."}))
        return 0;
    // A window asked for by name and not to be had is an error, not a reason to play elsewhere.
    if (!platform::backends::install_host_from_environment(platform::backends::make_window_host))
        return 1;
    return designer::designer_main(argc, argv);
}
