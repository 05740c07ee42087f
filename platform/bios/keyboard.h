// The BIOS key queue, fed by the host's input.
#pragma once

#include <cstdint>

namespace platform::bios {

// A routine run after every look at the input, the place where what signals noted is acted
// on; and that routine run now (from waits that do not go through the queue).
void set_input_watch(void (*watch)());
void run_input_watch();

// Adds a key to the end of the queue.
void push_key(uint16_t code);

// True when a key is waiting; takes in pending input first, without waiting.
bool key_waiting();

// The key at the front of the queue, left there; 0 when none is waiting.
uint16_t peek_key_code();
// Waits for a key and takes it from the queue; 0 when the input has ended and none can come.
uint16_t read_key_code();

// Empties the queue.
void drop_keys();

// Blocks until a key or a pointer change comes, and takes the input in: the one wait of every
// loop that polls keys and buttons. It sleeps through the clock's ticks (a loop that must act
// at a time of its own waits with wait_ticks).
void wait_for_input();

// As wait_for_input, but ends by the time the clock reaches `deadline` (ticks since midnight)
// at the latest, and takes in what is there without waiting once it has. Under the virtual
// clock only input moves time, so the wait is for input alone.
void wait_for_input_until(uint32_t deadline);

// As wait_for_input, but the wait ends at the next clock tick when no input came: for a loop
// that repeats while a button is held.
void wait_for_input_or_tick();

// True once no more input can ever come (standard input at its end, a script used up).
bool input_ended();

} // namespace platform::bios
