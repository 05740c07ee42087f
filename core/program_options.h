// Every program's command line read by one grammar: options and names in any order, "--" ending
// the options, --name=VALUE or --name VALUE, a long name shortened to any prefix no other option
// shares, and --help and --version answered alike. The usage a wrong command line prints and the
// text of --help are made from the same table, so each program says its usage in one place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace core {

inline constexpr const char* kVersion = "1.00";

// The exit status of a command line the program cannot use; a file that cannot be read or
// written ends a program with 1.
inline constexpr int kWrongUsage = 2;

struct Option {
    const char* name; // the long name without "--"; nullptr for a letter alone
    char letter;      // the short form (-d); 0 for none
    enum class Value { None, Required, Optional } value;
    int id;                 // what the program's `take` is called with: 0 or more
    const char* value_name; // the value as the usage writes it (SECONDS); nullptr for none
    const char* help;       // what it does, as the usage lists it; "\n" between lines
};

struct ProgramAbout {
    const char* name;    // lumishow
    const char* usage;   // what follows the program's name: "[OPTIONS] NAME"; "\n" between forms
    const char* purpose; // one or more lines saying what it does and with what
    std::vector<Option> options = {}; // besides --help and --version, which every program takes
    size_t fewest_words = 0;          // the words that are not options, from fewest to most
    size_t most_words = SIZE_MAX;
};

// Options the program does not know, and words beyond its most: refused (the usage), or passed
// over as a self-running copy passes over what it does not take.
enum class Unknown { Refused, Ignored };

// Takes one option's value (empty when none was given); false, with `problem` saying what is
// wrong with the value, refuses it.
using TakeOption = std::function<bool(int id, const std::string& value, std::string& problem)>;

struct CommandLine {
    std::vector<std::string> words; // the words that are not options, in order
    // Set when the program ends at once with this status: 0 after --help or --version,
    // kWrongUsage after a wrong option or value, or too few or too many words (the problem and
    // the usage printed).
    std::optional<int> end;
};

// Reads argv by `about`'s table, calling `take` for each option given.
CommandLine read_command_line(int argc, char** argv, const ProgramAbout& about,
                              const TakeOption& take = {}, Unknown unknown = Unknown::Refused);

// For the checks a program makes itself (how many names): "NAME: problem" and the usage on the
// standard error; returns kWrongUsage.
int wrong_usage(const ProgramAbout& about, const std::string& problem);

} // namespace core
