// The signals that would end a program in the middle of an edit, held until it can act on them.
#pragma once

#include <cstdint>

namespace platform {

// What every program's entry calls first: from now on SIGINT, SIGTERM, SIGHUP, SIGQUIT and
// SIGXFSZ end the program at once as they would have, after giving back the terminal (when it
// was taken) and removing the temporary files not yet put in place, so that no way out leaves
// one behind. Signals the program was started with ignored (nohup) stay ignored; safe to call
// again, and hold_ending_signals may take SIGINT, SIGTERM and SIGHUP over later.
void end_at_once_on_signals();

// The key a held SIGINT becomes: the PC's Ctrl-C.
inline constexpr uint16_t kInterruptKey = 0x2E03;

// From now on SIGXFSZ is ignored, so a write past the file-size limit fails as any write can;
// SIGINT comes in as kInterruptKey at the next look at the keyboard; SIGTERM and SIGHUP wait for
// the next look at the input, where `before_end` runs with the signal's number and the program
// then ends as the signal would have. A second of them before that ends the program at once.
// Signals the program was started with ignored (nohup) stay ignored. Without `interrupt_as_key`
// SIGINT is left as it was, for a program that has a last thing to write but nothing to ask.
void hold_ending_signals(void (*before_end)(int signal), bool interrupt_as_key = true);

// A descriptor the handlers of held signals write a byte to, for a host whose wait for input a
// signal does not end (SDL waits again after one) and which wakes on the byte; -1 for none.
void wake_on_held_signals(int descriptor);

// What the readers of the input call after each look at it: a held SIGINT becomes its key, a
// held SIGTERM or SIGHUP ends the program after `before_end`.
void act_on_held_signals();

// For an end that nobody asked for and no signal brings (the display gone): the `before_end`
// of hold_ending_signals, as a hang-up would run it, when one was given.
void before_unasked_end();

// For a terminal that went away under the program (a hang-up with no terminal left, or its input
// ended so): the `before_end` of hold_ending_signals as a hang-up would run it, the temporary
// files removed, "PROGRAM: the terminal was lost; ending" on the standard error and exit status
// 1, so that whoever started the program learns that it did not end as asked.
[[noreturn]] void end_as_terminal_lost();

// Ends the program now as the signal would have: the host ended (the terminal as the user had
// it), the temporary files removed, the signal's default action taken.
[[noreturn]] void end_by_signal(int signal);

// Ends the program as Ctrl-C would have, at once: end_by_signal of SIGINT.
[[noreturn]] void end_as_interrupted();

} // namespace platform
