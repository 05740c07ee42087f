// The BIOS clock: 18.2 ticks a second counted from midnight, real or virtual.
#pragma once

#include <cstdint>

namespace platform::bios {

inline constexpr uint32_t kTicksPerDay = 0x1800B0;

// Ticks since midnight; under LUMIVOX_CLOCK=virtual a counter that only waits move.
uint32_t ticks_now();

// Ticks from `earlier` to `later`, both counts since midnight, across midnight too: negative
// when `later` has already passed (within half a day).
int32_t ticks_from(uint32_t earlier, uint32_t later);

// The count `n` ticks after `start`, back to zero at midnight.
uint32_t ticks_after(uint32_t start, uint32_t n);

// Milliseconds since 1970-01-01 UTC: the host's clock, or under the virtual clock 1980-01-01
// (the PC's first date) plus the virtual ticks that have passed, so that runs repeat exactly.
// LUMIVOX_CLOCK_START=YYYY-MM-DDTHH:MM[:SS] (local time) starts the virtual clock there instead.
int64_t wall_clock_milliseconds();

// Moves the virtual clock forward (no effect on the real clock).
void advance_virtual_clock(uint32_t ticks);

// True when the virtual clock is in use.
bool virtual_clock();

// Milliseconds until the count next moves (0 under the virtual clock).
int milliseconds_to_next_tick();

// Waits until the count reaches its value at the start plus n, also across midnight; input that
// arrives meanwhile is kept for later readers.
void wait_ticks(uint32_t n);

// Bounds the virtual clock for harnesses that play shows which never end by themselves (a timed
// control that leads back to its own slide): once it has moved `ticks` in all from this call,
// `exhausted` is called, which must not return (a harness throws). 0 ticks: no bound.
void set_virtual_clock_budget(uint64_t ticks, void (*exhausted)());

// Sets the clock in use (tests); the programs take it from the environment at first use.
void use_virtual_clock(bool on, uint32_t start = 0);

} // namespace platform::bios
