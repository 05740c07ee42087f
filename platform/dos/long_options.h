// Long options of a command line (--name, --name=VALUE), read with the C library's getopt_long.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform::dos {

struct LongOption {
    const char* name;
    enum class Value { None, Required, Optional } value;
    int id;
};

// Reads the options of argv (in any place; "--" ends them) and calls `take` with each one's id
// and value (empty when none was given); `take` returns false, with `problem` set, to refuse a
// value. The words that are not options come back in order in `rest`. False, with `problem`
// naming the option, for an unknown option, a missing or unwanted value, or a refused one.
bool read_long_options(int argc, char** argv, const std::vector<LongOption>& options,
                       const std::function<bool(int id, const std::string& value)>& take,
                       std::vector<std::string>& rest, std::string& problem);

} // namespace platform::dos
