// lumishow: plays the presentation named on the command line, or the one appended to itself.
#pragma once

#include <string>
#include <vector>

#include "fleet/kiosk_fleet.h"
#include "show/show_options.h"

namespace core {
struct Presentation;
} // namespace core

namespace player {

// Plays the presentation named by the first word, or the one appended to this program, from
// `presentation`, which it fills; 1 for a presentation that cannot be read, a fleet setting
// that is wrong, or a show that ended on an error, else 0. The fleet's options may have it play
// other shows in turn (a schedule's, the same one read again).
int player_main(core::Presentation& presentation, show::ShowOptions options,
                const fleet::FleetOptions& fleet_options, const std::vector<std::string>& words);

} // namespace player
