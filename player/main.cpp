// lumishow: the presentation player.
#include <string>
#include <vector>

#include "core/launch_record.h"
#include "core/presentation.h"
#include "platform/backends/ending_signals.h"
#include "platform/backends/host_choice.h"
#include "platform/backends/window_host.h"
#include "player/player.h"
#include "player/player_options.h"

int main(int argc, char** argv) {
    platform::end_at_once_on_signals();
    show::ShowOptions options;
    fleet::FleetOptions fleet_options;
    std::vector<std::string> words;
    if (auto end = player::read_player_command_line(argc, argv, core::embedded_offset() > 0,
                                                    options, fleet_options, words))
        return *end;
    // The host is chosen at start: it also supplies the keys of every message.
    // A window asked for by name and not to be had is an error, not a reason to play elsewhere.
    if (!platform::backends::install_host_from_environment(platform::backends::make_window_host))
        return 1;
    return player::player_main(core::presentation, options, fleet_options, words);
}
