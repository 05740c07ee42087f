// The terminal the program was started from: taken into raw mode, and given back as it was on
// every way out (normal end, Ctrl-C, a signal) and across Ctrl-Z.
#pragma once

#include <cstddef>

namespace platform::backends {

// Saves the terminal as the user had it (once) and installs the handlers that give it back on
// SIGINT, SIGTERM, SIGHUP and SIGQUIT (the signal then ends the program as it would have) and
// across SIGTSTP. Safe to call again.
void keep_terminal();

// Keys as they come, without echo; Ctrl-C and Ctrl-Z stay signals. Nothing when standard input
// is no terminal.
void enter_raw_mode();

// The screen mode in use: the bytes that set it up again after a stop (alternate screen, mouse
// reports, hidden cursor) and the bytes that undo it, with the terminal modes as they stand now.
// Empty texts for the console.
void remember_screen_mode(const char* enter, const char* leave);

// Undoes the screen mode and puts the saved terminal back; safe from signal handlers and any
// number of times. The mode stays remembered for resume_screen_mode.
void give_back_terminal();

// Sets the remembered screen mode up again after give_back_terminal.
void resume_screen_mode();

// True once after the program came back from Ctrl-Z (fg): the screen must be repainted.
bool take_continued();

// Writes all the bytes to standard output, unbuffered; safe from signal handlers.
void write_to_terminal(const char* bytes, size_t length);

// Keys of the console come unechoed, as they are typed: raw mode, remembered as the mode to
// come back to after Ctrl-Z.
void enter_console_raw_mode();

// True when standard input is a terminal that was saved.
bool terminal_kept();

// True when the terminal that was saved has gone away since (its window closed, its connection
// dropped, its server killed): a hung-up terminal refuses even to say its modes.
bool terminal_gone();

} // namespace platform::backends
