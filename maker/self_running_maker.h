// lumimake: a copy of the player with a compiled presentation inside it.
#pragma once

namespace core {
struct Presentation;
} // namespace core

namespace maker {

// "LUMIMAKE <infile> [<outfile>]", read into `presentation`; 0 when the program is in place, 1
// otherwise.
int maker_main(core::Presentation& presentation, int argc, char** argv);

} // namespace maker
