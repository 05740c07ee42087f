// Routes the core's failure messages to the program's reporter.
#include "core/error_report.h"

#include "core/console.h"

namespace core {

namespace {
ErrorReporter g_reporter = print_message;
}

ErrorReporter error_reporter() {
    return g_reporter;
}

void set_error_reporter(ErrorReporter reporter) {
    g_reporter = reporter ? reporter : print_message;
}

void report_error(const char* message, int16_t help_category) {
    g_reporter(message, help_category);
}

} // namespace core
