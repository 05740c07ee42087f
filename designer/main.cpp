// lumiedit: the presentation designer.
#include "designer_frame.h"

#include <backends/host_choice.h>
#include <backends/window_host.h>
#include <program_options.h>

int main(int argc, char** argv) {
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
