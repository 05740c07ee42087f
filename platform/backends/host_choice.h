// Choosing the program's host once, at start, from LUMIVOX_DISPLAY and what this machine has.
#pragma once

#include <memory>

#include "platform/host/host.h"

namespace platform::backends {

using WindowMaker = std::unique_ptr<Host> (*)();

// Installs the host LUMIVOX_DISPLAY names (window, terminal, headless) or, when it is unset, a
// window if `make_window` is given and one can be opened, else the terminal when standard
// output is one, else headless. False, after a message, when a window was asked for and none
// can be opened; a headless host is installed then.
bool install_host_from_environment(WindowMaker make_window);

// The console programs' host: the terminal the program was started from (keys unechoed, or
// plain bytes from a pipe).
void install_console_host();

} // namespace platform::backends
