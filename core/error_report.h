// What went wrong, as a value that readers and writers return and each program's entry says
// its own way: the console programs print it, the designer boxes it, the watch waits.
#pragma once

#include <cstdint>
#include <string>

namespace core {

struct Report {
    // A failure is the program's own message line, as the old programs printed it; damage is
    // a file damaged or of another kind, said in one line on the standard error that names it.
    enum class Kind { Failure, Damage };
    Kind kind = Kind::Failure;
    std::string message;
    int16_t help_category = 0;
};

// Says the report where a console program says it: a failure through print_message, damage
// through print_damage.
void print_report(const Report& report);

// One line on the standard error, "PROGRAM: MESSAGE", after what the standard output holds.
void print_damage(const char* message, int16_t help_category);

} // namespace core
