// --help and --version.
#include "core/program_options.h"

#include <cstdio>
#include <cstring>

namespace core {

// Arguments are compared whole and in order, and the first match decides: "--help --version"
// prints only the help. True means an answer was printed to standard output; false means nothing
// was printed.
bool answer_help_or_version(int argc, char** argv, const ProgramAbout& about) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s (Lumivox) %s\n", about.name, kVersion);
            return true;
        }
        if (std::strcmp(argv[i], "--help") == 0) {
            std::printf("Usage: %s %s\n%s\n\n  --help     this text\n  --version  the version\n\n"
                        "See %s(1).\n",
                        about.name, about.usage, about.purpose, about.name);
            return true;
        }
    }
    return false;
}

} // namespace core
