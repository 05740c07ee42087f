// lumishow: plays the presentation named on the command line, or the one appended to itself.
#pragma once

#include <string>
#include <vector>

#include "show/show_options.h"

namespace core {
struct Presentation;
} // namespace core

namespace player {

// Plays the presentation named by the first word, or the one appended to this program, from
// `presentation`, which it fills; 1 for a presentation that cannot be read or a show that
// ended on an error, else 0.
int player_main(core::Presentation& presentation, const show::ShowOptions& options,
                const std::vector<std::string>& words);

} // namespace player
