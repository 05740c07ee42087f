// lumishow: the presentation player.
#include <string>

#include "core/presentation.h"
#include "core/program_options.h"
#include "platform/backends/ending_signals.h"
#include "platform/backends/host_choice.h"
#include "platform/backends/window_host.h"
#include "player/player.h"
#include "player/player_options.h"

int main(int argc, char** argv) {
    platform::end_at_once_on_signals();
    static const std::string purpose =
        std::string("Plays the presentation NAME.LVP: its slides full screen, its controls "
                    "answering the mouse\n(or the cursor keys and Ins), until an Exit control or "
                    "the end of its history.\n\n") +
        player::kOptionsHelp;
    if (core::answer_help_or_version(argc, argv, {"lumishow", "[OPTIONS] NAME", purpose.c_str()}))
        return 0;
    // The host is chosen at start: it also supplies the keys of every message.
    // A window asked for by name and not to be had is an error, not a reason to play elsewhere.
    if (!platform::backends::install_host_from_environment(platform::backends::make_window_host))
        return 1;
    return player::player_main(core::presentation, argc, argv);
}
