// Routes the core's failure messages to the program's reporters.
#include "core/error_report.h"

#include <cstdio>
#include <string>

#include "core/console.h"
#include "core/path_utils.h"
#include "platform/dos/own_executable.h"

namespace core {

namespace {
ErrorReporter g_reporter = print_message;
ErrorReporter g_damage_reporter = print_damage;
} // namespace

ErrorReporter error_reporter() {
    return g_reporter;
}

void set_error_reporter(ErrorReporter reporter) {
    g_reporter = reporter ? reporter : print_message;
}

void report_error(const char* message, int16_t help_category) {
    g_reporter(message, help_category);
}

void set_damage_reporter(ErrorReporter reporter) {
    g_damage_reporter = reporter ? reporter : print_damage;
}

void report_damage(const char* message, int16_t help_category) {
    g_damage_reporter(message, help_category);
}

void print_damage(const char* message, int16_t) {
    // What went to the standard output before must be there first when both reach one terminal.
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\n", name_ext_of(platform::dos::own_executable_path()).c_str(),
                 message);
}

} // namespace core
