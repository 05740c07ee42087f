// The terminal host: the program's terminal alone, in three modes that take turns: the text
// screen (ncursesw), graphics (braille or half-block pictures) and a child program's (the
// terminal as it was); keys and mouse reports read from it in every mode.
#pragma once

#include <memory>

#include "platform/host/host.h"

namespace platform::backends {

// LUMIVOX_TERMINAL chooses the picture's cells: braille (default) or blocks.
std::unique_ptr<Host> make_terminal_host();

} // namespace platform::backends
