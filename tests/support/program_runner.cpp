// Child processes for end-to-end tests, with a time limit so a faulty program cannot hang a run.
#include "tests/support/program_runner.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace testing_support {

// Starts programs as child processes and hands back their output and exit status. run() forks,
// joins three pipes to the child's standard streams, applies the options before exec, gathers both
// outputs until they close and then reaps the child. For a run as another user, g_staged first
// swaps the path for a copy in a folder that is made on first use and shared by later runs.
// dump_listing builds on run(), while command_output goes through the shell.
std::string program(const std::string& name) {
    return std::string(LUMIVOX_BIN_DIR) + "/" + name;
}

std::string command_output(const std::string& command) {
    FILE* p = popen(command.c_str(), "r");
    if (!p) return {};
    std::string out;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0)
        out.append(buffer, n);
    pclose(p);
    return out;
}

bool can_change_user() {
    return geteuid() == 0;
}

namespace {

// A folder under the system's temporary folder, open to every user, with copies of the built
// programs (lumimake finds the player beside itself); removed when the test program ends.
class StagedPrograms {
  public:
    ~StagedPrograms() {
        // The error_code overload reports failure without throwing a filesystem error out of the
        // destructor.
        std::error_code ignored;
        if (!m_folder.empty()) std::filesystem::remove_all(m_folder, ignored);
    }
    std::string path_of(const std::string& path) {
        namespace fs = std::filesystem;
        const fs::path built(LUMIVOX_BIN_DIR);
        // Only programs directly in the build's bin folder are staged; other paths run as given.
        if (fs::path(path).parent_path() != built) return path;
        if (m_folder.empty()) {
            // mkdtemp writes the final name over the X's, so this must be a writable array. It
            // creates the folder for its owner alone, hence the chmod that follows.
            char pattern[] = "/tmp/lumivox-staged-XXXXXX";
            if (!mkdtemp(pattern)) return path;
            m_folder = pattern;
            ::chmod(pattern, 0755);
        }
        // Copies already present are kept, so a program is copied once per test process, and
        // asking for lumishow itself makes a single copy.
        for (const fs::path& p : {fs::path(path), built / "lumishow"}) {
            fs::path copy = fs::path(m_folder) / p.filename();
            std::error_code ignored;
            if (!fs::exists(copy))
                fs::copy_file(p, copy, fs::copy_options::overwrite_existing, ignored);
            ::chmod(copy.c_str(), 0755);
        }
        return (fs::path(m_folder) / fs::path(path).filename()).string();
    }

  private:
    std::string m_folder;
};

StagedPrograms g_staged;

} // namespace

// A child that cannot be set up reports through its exit status: 125 for the user, 126 for the
// folder, 127 for exec. If a pipe cannot be made, the result keeps its default status of -1.
RunResult run(const std::string& given_path, const std::vector<std::string>& args,
              const RunOptions& options) {
    const std::string path =
        options.user >= 0 && can_change_user() ? g_staged.path_of(given_path) : given_path;
    int in_pipe[2], out_pipe[2], err_pipe[2];
    if (pipe(in_pipe) || pipe(out_pipe) || pipe(err_pipe)) return {};
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in_pipe[0], 0);
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        // The child must drop its own copy of the input pipe's write end, or its standard input
        // would never reach end of file.
        for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]})
            close(fd);
        if (options.file_size_limit >= 0) {
            // An ignored signal stays ignored across exec, so a write past the limit fails with an
            // error instead of killing the program.
            signal(SIGXFSZ, SIG_IGN);
            rlimit limit{static_cast<rlim_t>(options.file_size_limit),
                         static_cast<rlim_t>(options.file_size_limit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        // The user changes before chdir, so entering the folder is subject to that user's
        // permissions.
        if (options.user >= 0 && geteuid() == 0 && setuid(static_cast<uid_t>(options.user)) != 0)
            _exit(125);
        if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
        for (const std::string& e : options.env)
            putenv(strdup(e.c_str()));
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(path.c_str()));
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(path.c_str(), argv.data());
        // _exit skips static destructors; a plain exit here would run g_staged's and delete the
        // folder the parent still uses.
        _exit(127);
    }
    // While the parent held the output pipes' write ends, its reads would never see end of file
    // and the loop below would not finish.
    close(in_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[1]);
    if (options.started) options.started(pid);
    // A child that ends without reading its input then makes write fail instead of killing the
    // tests. The setting stays in force afterwards.
    signal(SIGPIPE, SIG_IGN);
    if (!options.input.empty())
        (void)!write(in_pipe[1], options.input.data(), options.input.size());
    close(in_pipe[1]);

    RunResult result;
    pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    int open_count = 2;
    time_t deadline = time(nullptr) + options.timeout_seconds;
    bool killed = false;
    while (open_count > 0) {
        // The 200 ms poll brings a silent child back to this check. After the kill the loop goes
        // on until both pipes close, so output already written is kept.
        if (time(nullptr) > deadline && !killed) {
            kill(pid, SIGKILL);
            killed = true;
        }
        if (poll(fds, 2, 200) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            // POLLHUP counts too, since a closed pipe may report it without POLLIN, and the read
            // then returns 0. A finished entry has fd -1, which poll skips.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buffer[65536];
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open_count;
            } else {
                (i == 0 ? result.out : result.err).append(buffer, static_cast<size_t>(n));
            }
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed at the time limit gives 128 + 9 = 137.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

std::string dump_listing(const std::string& folder, const std::string& name) {
    RunOptions here;
    here.cwd = folder;
    RunResult dump = run(program("lumidump"), {name}, here);
    const std::string core_line = "Approximate core: ";
    size_t at = dump.out.find(core_line);
    if (dump.status != 0 || at == std::string::npos) return "";
    // The figure is cut up to the next full stop, which stays: "Approximate core: 1234." becomes
    // "Approximate core: N."
    size_t end = dump.out.find('.', at);
    return dump.out.substr(0, at + core_line.size()) + "N" + dump.out.substr(end);
}

} // namespace testing_support
