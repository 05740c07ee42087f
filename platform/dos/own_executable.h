// The running program's own executable file.
#pragma once

#include <string>

namespace platform::dos {

// The full path of the running program's executable, as the system knows it.
std::string own_executable_path();

// A path that opens the running program's executable even after it was renamed or replaced.
const char* own_executable_handle();

} // namespace platform::dos
