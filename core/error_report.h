// The operations each program supplies to the core for its messages.
#pragma once

#include <cstdint>

namespace core {

using ErrorReporter = void (*)(const char* message, int16_t help_category);

// Installs the program's reporter; the console programs keep the default, print_message.
void set_error_reporter(ErrorReporter reporter);

// The reporter in use, so that a caller may put it back after a while of its own.
ErrorReporter error_reporter();

// Reports a failure through the installed reporter.
void report_error(const char* message, int16_t help_category);

// Installs the reporter for damaged input files; the default writes one line on the standard
// error, "PROGRAM: MESSAGE", so that the standard output keeps the messages it always had.
void set_damage_reporter(ErrorReporter reporter);

// Reports a file that is damaged or of another kind, in one line that names it.
void report_damage(const char* message, int16_t help_category);

// The standard-error reporter that report_damage uses by default.
void print_damage(const char* message, int16_t help_category);

} // namespace core
