// A program that patches its own executable while it runs: "show" prints its value, "patch N"
// stores N for its next start.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/executable_patch.h"
#include "platform/dos/own_executable.h"

namespace {

[[gnu::used]] unsigned char g_record[13] = {'S', 'e', 'l', 'f', 'T', 'e', 's', 't', 0, 0, 0, 0, 0};

int stored_value() {
    const volatile unsigned char* p = g_record + 9;
    return p[0] | p[1] << 8 | p[2] << 16 | p[3] << 24;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "show") == 0) {
        std::printf("%d\n", stored_value());
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "patch") == 0) {
        int value = std::atoi(argv[2]);
        for (int i = 0; i < 4; ++i)
            g_record[9 + i] = static_cast<unsigned char>(value >> (8 * i));
        std::string self = platform::dos::own_executable_path();
        int code = core::patch_executable(self.c_str(), reinterpret_cast<const char*>(g_record), 0,
                                          g_record, sizeof g_record, 0);
        std::printf("%d\n", code);
        return code;
    }
    return 2;
}
