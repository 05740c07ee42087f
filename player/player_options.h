// The player's command line: the presentation's name and the options of kiosks, logs and
// authors, and LUMIVOX_KIOSK for a self-running copy started by a service.
#pragma once

#include <string>
#include <vector>

#include "show/show_options.h"

namespace player {

// What the options list in --help.
extern const char* const kOptionsHelp;

// Reads the options (anywhere among the words) into `options` and the other words into
// `words`; LUMIVOX_KIOSK=SECONDS turns kiosk mode on as --kiosk=SECONDS would. False, with
// `problem` saying what is wrong, for an unknown option or a bad value.
bool read_player_options(int argc, char** argv, show::ShowOptions& options,
                         std::vector<std::string>& words, std::string& problem);

} // namespace player
