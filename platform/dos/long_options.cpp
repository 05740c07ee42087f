// getopt_long over a copy of argv: the caller's words stay as they were.
#include "platform/dos/long_options.h"

#include <getopt.h>

namespace platform::dos {

bool read_long_options(int argc, char** argv, const std::vector<LongOption>& options,
                       const std::function<bool(int id, const std::string& value)>& take,
                       std::vector<std::string>& rest, std::string& problem) {
    std::vector<option> table;
    for (const LongOption& o : options) {
        int has = o.value == LongOption::Value::None       ? no_argument
                  : o.value == LongOption::Value::Required ? required_argument
                                                           : optional_argument;
        // Ids are offset past the characters getopt_long answers with on its own ('?', ':').
        table.push_back({o.name, has, nullptr, 256 + o.id});
    }
    table.push_back({nullptr, 0, nullptr, 0});
    std::vector<char*> words(argv, argv + argc);
    words.push_back(nullptr);
    opterr = 0;
    optind = 0; // 0, not 1: getopt_long starts afresh, also when called a second time
    for (;;) {
        int index = -1;
        // "-" first: words that are not options come back in place, as code 1.
        int c = getopt_long(argc, words.data(), "-:", table.data(), &index);
        if (c == -1) break;
        if (c == 1) {
            rest.emplace_back(optarg);
            continue;
        }
        if (c == '?' || c == ':') {
            const char* word = optind > 0 && optind <= argc ? words[optind - 1] : "";
            problem =
                std::string(c == ':' ? "the option needs a value: " : "unknown option: ") + word;
            return false;
        }
        if (!take(c - 256, optarg ? optarg : "")) return false;
    }
    for (int i = optind; i < argc; ++i)
        rest.emplace_back(words[static_cast<size_t>(i)]);
    return true;
}

} // namespace platform::dos
