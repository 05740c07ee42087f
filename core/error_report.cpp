// Saying a report on the console.
#include "core/error_report.h"

#include <cstdio>

#include "core/console.h"
#include "core/path_utils.h"
#include "platform/dos/own_executable.h"

namespace core {

void print_report(const Report& report) {
    if (report.kind == Report::Kind::Damage)
        print_damage(report.message.c_str(), report.help_category);
    else
        print_message(report.message.c_str(), report.help_category);
}

void print_damage(const char* message, int16_t) {
    // What went to the standard output before must be there first when both reach one terminal.
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\n", name_ext_of(platform::dos::own_executable_path()).c_str(),
                 message);
}

} // namespace core
