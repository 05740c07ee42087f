// The player's command line: the presentation's name and the options of kiosks, logs and
// authors, and LUMIVOX_KIOSK for a self-running copy started by a service.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "fleet/kiosk_fleet.h"
#include "show/show_options.h"

namespace player {

// Reads the options (anywhere among the words) into `options` and the other words into
// `words`, the fleet's options into `fleet`; LUMIVOX_KIOSK=SECONDS turns kiosk mode on as
// --kiosk=SECONDS would. A self-running copy passes over options it does not know. With --schedule
// the name may be left out. Set when the program ends at once with that status: after --help or
// --version, or a wrong option, value or number of names (the usage printed).
std::optional<int> read_player_command_line(int argc, char** argv, bool self_running,
                                            show::ShowOptions& options, fleet::FleetOptions& fleet,
                                            std::vector<std::string>& words);

} // namespace player
