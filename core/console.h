// Console keys, questions and messages of the command-line programs.
#pragma once

#include <cstdint>
#include <string>

namespace core {

// Waits for a key; its character code, or its scan code negated for an extended key (F1 -59,
// Up -72). 0 when the input has ended and no key can come.
int read_key();

// Waits for Y or N (either case) without echo, rings the bell for any other key, echoes the
// answer in upper case; true for yes. The end of the input counts as no.
bool read_yes_no();

// True at once when no file of that name exists; otherwise asks on the standard output.
bool ask_overwrite(const char* path);

// The console programs' reporter: the message and a line break on the standard output.
void print_message(const char* message, int16_t help_category);

// The line the compiler and the maker give for each slide file that goes into their output.
void print_including(const std::string& found);

} // namespace core
