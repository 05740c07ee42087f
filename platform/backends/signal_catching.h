// Catching a signal the way every host does.
#pragma once

namespace platform::backends {

// From now on the handler takes the signal, without SA_RESTART, so that a wait for input wakes
// up and the program acts on it there; a signal the program was started with ignored (nohup)
// stays ignored.
void catch_signal(int signal_number, void (*handler)(int));

} // namespace platform::backends
