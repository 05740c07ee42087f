// The one operation each program supplies to the core for its messages.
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

} // namespace core
