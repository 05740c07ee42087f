// A bound on the processor time the whole program spends, every thread of it counted, kept by
// the kernel's profiling timer rather than a thread of our own: a thread running while the
// program forks could hold a lock its child then waits on for ever.
#pragma once

#include <string>

namespace platform::dos {

// After `seconds` of processor time the program writes `message` (and a line break) on standard
// error and ends with status 1. Time spent waiting for a turn on a busy machine is not counted.
// A child the program forks does not inherit the bound.
void end_after_processor_seconds(int seconds, const std::string& message);

} // namespace platform::dos
