// lumimake: a copy of the player with a compiled presentation inside it.
#pragma once

namespace maker {

// "LUMIMAKE <infile> [<outfile>]"; 0 when the program is in place, 1 otherwise.
int maker_main(int argc, char** argv);

} // namespace maker
