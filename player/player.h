// lumishow: plays the presentation named on the command line, or the one appended to itself.
#pragma once

namespace core {
struct Presentation;
} // namespace core

namespace player {

// "LUMISHOW <infile>", played from `presentation`, which it fills; 1 for a usage error, a
// presentation that cannot be read, or a show that ended on an error; 0 otherwise.
int player_main(core::Presentation& presentation, int argc, char** argv);

} // namespace player
