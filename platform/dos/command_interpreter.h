// External commands and the interactive shell, run on the terminal the program was started from.
#pragma once

#include <string>

namespace platform::dos {

// Runs the command text unchanged through the command interpreter (COMSPEC when it is set,
// else /bin/sh) with -c, and waits for it; its exit status, or -1 when it could not be run.
int run_command(const std::string& text);

// Runs an interactive shell ($SHELL, else /bin/sh) that the user leaves with its own exit
// command; the prompt in its environment reads "Lumivox> ". The exit status, or -1.
int run_shell();

// True when a program of that name would be found to run: a path to an executable file, or a
// name found in one of the folders of PATH.
bool program_found(const std::string& program);

} // namespace platform::dos
