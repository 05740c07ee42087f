// Runs a built program as a child process and collects what it printed and its exit status.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace testing_support {

struct RunResult {
    int status = -1; // exit status, or 128 + signal
    std::string out;
    std::string err;
};

struct RunOptions {
    std::vector<std::string> env; // NAME=VALUE added to the environment
    std::string input;            // bytes on standard input
    std::string cwd;              // folder to run in (default: the current one)
    int timeout_seconds = 60;
    long file_size_limit = -1; // RLIMIT_FSIZE in bytes for the child (SIGXFSZ ignored)
    // Run as this user id (root can then meet permissions). The built programs are run from
    // copies in a folder that user can reach, whatever the folders above the build allow.
    int user = -1;
    // Told the child's process id once it runs, for a test that signals it while run() waits
    // on another thread.
    std::function<void(int pid)> started;
};

// The path of a built program in the build's bin folder.
std::string program(const std::string& name);

RunResult run(const std::string& path, const std::vector<std::string>& args,
              const RunOptions& options = {});

// lumidump's listing of a presentation in the folder, its heap figure (which depends on the
// allocator) written as N; empty when the dump fails.
std::string dump_listing(const std::string& folder, const std::string& name);

// What a shell command prints on its standard output.
std::string command_output(const std::string& command);

// A user id without rights on files it does not own, for tests of permissions.
inline constexpr int kNobody = 65534;

// True when the tests may run programs as another user (they run as root).
bool can_change_user();

} // namespace testing_support
