// Temporary files that must not outlive the program, whatever ends it.
#pragma once

#include <string>

namespace platform::dos {

// The file is removed at exit, and by the handlers of the signals that end the program, unless
// it is kept first. Up to 16 at a time are looked after.
void remove_on_exit(const std::string& path);

// The file has become something that stays (it was renamed into place, or removed already).
void keep(const std::string& path);

// Removes every file not kept; safe in a signal handler.
void remove_temporaries_now();

} // namespace platform::dos
