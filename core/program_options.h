// The two options every program answers, whatever else its arguments mean.
#pragma once

namespace core {

inline constexpr const char* kVersion = "1.00";

struct ProgramAbout {
    const char* name;    // lumishow
    const char* usage;   // NAME [OUT]
    const char* purpose; // one or more lines saying what it does and with what
};

// When an argument is exactly --help or --version, prints the usage or the name and version
// on standard output and returns true: the program then ends with status 0 and touches no file.
bool answer_help_or_version(int argc, char** argv, const ProgramAbout& about);

} // namespace core
