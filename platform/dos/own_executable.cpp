// Finding the running program's executable through /proc.
#include "platform/dos/own_executable.h"

#include <climits>
#include <unistd.h>

namespace platform::dos {

std::string own_executable_path() {
    char buffer[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return "/proc/self/exe";
    return std::string(buffer, static_cast<size_t>(n));
}

const char* own_executable_handle() {
    return "/proc/self/exe";
}

} // namespace platform::dos
