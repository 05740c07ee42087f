// Child processes for commands and the shell; the program waits, and Ctrl-C belongs to the child.
#include "command_interpreter.h"

#include <bios/console_input.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace platform::dos {

namespace {

const char* variable_or(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

int run(const std::vector<std::string>& argv, bool shell_prompt) {
    std::fflush(stdout);
    std::fflush(stderr);
    // The child gets the terminal as it was; raw mode comes back at the next key read.
    bios::restore_console();
    struct sigaction ignore {
    }, old_int{}, old_quit{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGINT, &ignore, &old_int);
    sigaction(SIGQUIT, &ignore, &old_quit);
    pid_t pid = fork();
    if (pid == 0) {
        sigaction(SIGINT, &old_int, nullptr);
        sigaction(SIGQUIT, &old_quit, nullptr);
        if (shell_prompt) {
            setenv("PROMPT", "Lumivox> ", 1);
            setenv("PS1", "Lumivox> ", 1);
        }
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = -1;
    if (pid > 0) {
        while (waitpid(pid, &status, 0) < 0) {}
    }
    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGQUIT, &old_quit, nullptr);
    if (pid < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

int run_command(const std::string& text) {
    return run({variable_or("COMSPEC", "/bin/sh"), "-c", text}, false);
}

int run_shell() {
    return run({variable_or("SHELL", "/bin/sh")}, true);
}

} // namespace platform::dos
