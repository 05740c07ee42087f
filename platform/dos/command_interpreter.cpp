// Child processes for commands and the shell; the program waits, and Ctrl-C belongs to the child.
#include "platform/dos/command_interpreter.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/host/host.h"

extern char** environ;

namespace platform::dos {

namespace {

// How long a window is served between two looks at the child.
constexpr int kServeMilliseconds = 50;

const char* variable_or(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

// The child's environment, made before the fork: between fork and exec only calls that are
// safe there may run.
std::vector<std::string> child_environment(bool shell_prompt) {
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) {
        if (shell_prompt &&
            (std::strncmp(*e, "PROMPT=", 7) == 0 || std::strncmp(*e, "PS1=", 4) == 0))
            continue;
        env.emplace_back(*e);
    }
    if (shell_prompt) {
        env.emplace_back("PROMPT=Lumivox> ");
        env.emplace_back("PS1=Lumivox> ");
    }
    return env;
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> p;
    for (std::string& t : texts)
        p.push_back(t.data());
    p.push_back(nullptr);
    return p;
}

// bash takes its prompt from ~/.bashrc, which sets one on most systems: it is given a start-up
// file of its own through a pipe, which reads the user's and then sets the show's prompt, so
// that the shell looks like the user's and yet says where it is. The pipe's end that the child
// reads, or -1 (then the prompt in the environment is all there is).
int bash_start_up(std::vector<std::string>& argv) {
    const std::string& shell = argv[0];
    const size_t slash = shell.rfind('/');
    if (shell.substr(slash == std::string::npos ? 0 : slash + 1) != "bash") return -1;
    static const char kStartUp[] =
        "[ -f ~/.bashrc ] && . ~/.bashrc\nPS1='Lumivox> '\nPROMPT='Lumivox> '\n";
    int ends[2];
    if (::pipe(ends) != 0) return -1;
    // Far less than a pipe holds: the write cannot block before the child reads.
    bool written = ::write(ends[1], kStartUp, sizeof kStartUp - 1) ==
                   static_cast<ssize_t>(sizeof kStartUp - 1);
    ::close(ends[1]);
    if (!written) {
        ::close(ends[0]);
        return -1;
    }
    argv = {shell, "--rcfile", "/dev/fd/" + std::to_string(ends[0]), "-i"};
    return ends[0];
}

int run(std::vector<std::string> argv, bool shell_prompt) {
    const int start_up = shell_prompt ? bash_start_up(argv) : -1;
    std::vector<std::string> env = child_environment(shell_prompt);
    std::vector<char*> args = pointers(argv), envp = pointers(env);
    std::fflush(stdout);
    std::fflush(stderr);
    host().begin_child();
    struct sigaction ignore {
    }, fallback{}, old_int{}, old_quit{}, old_child{};
    ignore.sa_handler = SIG_IGN;
    fallback.sa_handler = SIG_DFL;
    sigaction(SIGINT, &ignore, &old_int);
    sigaction(SIGQUIT, &ignore, &old_quit);
    // With SIGCHLD ignored (as some launchers leave it) the child would be reaped unseen and
    // its status lost: the default is put in place for as long as it runs.
    sigaction(SIGCHLD, &fallback, &old_child);
    pid_t pid = fork();
    if (pid == 0) {
        sigaction(SIGINT, &old_int, nullptr);
        sigaction(SIGQUIT, &old_quit, nullptr);
        sigaction(SIGCHLD, &old_child, nullptr);
        execvpe(args[0], args.data(), envp.data());
        _exit(127);
    }
    if (start_up >= 0) ::close(start_up);
    int status = -1;
    bool waited = false;
    if (pid > 0) {
        // A host with a window of its own keeps it drawn while the child runs; any other
        // simply waits.
        for (;;) {
            const bool serving = host().serve_during_child(0);
            pid_t done = waitpid(pid, &status, serving ? WNOHANG : 0);
            if (done == pid) {
                waited = true;
                break;
            }
            if (done == 0) {
                host().serve_during_child(kServeMilliseconds);
                continue;
            }
            if (errno != EINTR) break; // ECHILD: nothing left to wait for
        }
    }
    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGQUIT, &old_quit, nullptr);
    sigaction(SIGCHLD, &old_child, nullptr);
    host().end_child();
    if (!waited) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

int run_command(const std::string& text) {
    return run({variable_or("COMSPEC", "/bin/sh"), "-c", text}, false);
}

int run_shell() {
    return run({variable_or("SHELL", "/bin/sh")}, true);
}

namespace {

bool executable(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

} // namespace

bool program_found(const std::string& program) {
    if (program.empty()) return false;
    if (program.find('/') != std::string::npos) return executable(program);
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (executable((folder.empty() ? "." : folder) + "/" + program)) return true;
    return false;
}

} // namespace platform::dos
