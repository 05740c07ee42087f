// The BIOS clock: 18.2 ticks a second counted from midnight, real or virtual.
#pragma once

#include <cstdint>

namespace platform::bios {

inline constexpr uint32_t kTicksPerDay = 0x1800B0;

// Ticks since midnight; under LUMIVOX_CLOCK=virtual a counter that only waits move.
uint32_t ticks_now();

// Moves the virtual clock forward (no effect on the real clock).
void advance_virtual_clock(uint32_t ticks);

// True when the virtual clock is in use.
bool virtual_clock();

// Milliseconds until the count next moves (0 under the virtual clock).
int milliseconds_to_next_tick();

// Waits until the count reaches its value at the start plus n, also across midnight; input that
// arrives meanwhile is kept for later readers.
void wait_ticks(uint32_t n);

// Sets the clock in use (tests); the programs take it from the environment at first use.
void use_virtual_clock(bool on, uint32_t start = 0);

} // namespace platform::bios
