// What a program costs while it waits for input: the player on a slide without a timed control,
// on a real terminal (tmux, with the keyboard standing in for the mouse and with the mouse) and
// in a window (Xvfb), and the text kit's menu bar. Each figure is the median of five runs of
// 3 s: the processor time in percent of one core, and the wake-ups a second (the times any of
// the program's threads was put on a processor).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string output_of(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0)
            out.append(buffer, n);
        pclose(p);
    }
    return out;
}

class Tmux {
  public:
    explicit Tmux(const std::string& command)
        : m_socket("lumivox-bench-" + std::to_string(getpid()) + "-" + std::to_string(++s_count)) {
        run("new-session -d -x 80 -y 25 '" + command + "'");
    }
    ~Tmux() { run("kill-server"); }
    std::string run(const std::string& args) const {
        return output_of("tmux -L " + m_socket + " -f /dev/null " + args + " 2>/dev/null");
    }
    bool wait_for(const std::string& text) const {
        for (int i = 0; i < 200; ++i) {
            if (run("capture-pane -p").find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

  private:
    static inline int s_count = 0;
    std::string m_socket;
};

// What the kernel counts for all of a process's threads: the time they ran on a processor, in
// nanoseconds (finer than the clock ticks of user and system time), and how many times they
// were put on one. -1 when the process is gone.
struct Scheduled {
    long long ns = -1;
    long long runs = -1;
};
Scheduled scheduled(long pid) {
    Scheduled total;
    std::error_code error;
    for (const auto& task :
         fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream in(task.path() / "schedstat");
        long long ns, waited, runs;
        if (!(in >> ns >> waited >> runs)) continue;
        total.ns = std::max(total.ns, 0LL) + ns;
        total.runs = std::max(total.runs, 0LL) + runs;
    }
    return total;
}

long read_pid(const std::string& file) {
    long pid = 0;
    std::ifstream(file) >> pid;
    return pid;
}

struct Idle {
    double percent = -1;
    double wakeups = -1;
};

// The cost of 3 s of waiting, or -1s when the program never got ready. A program is ready when
// its screen shows `ready`, or, for one in a window, a second after it wrote its number.
Idle idle_cost(const std::string& command, const std::string& ready, const std::string& pid_file) {
    if (!pid_file.empty()) fs::remove(pid_file);
    Tmux t(command);
    long pid = 0;
    if (pid_file.empty()) {
        if (!t.wait_for(ready)) return {};
        pid = std::stol(std::string("0").append(t.run("display -p '#{pane_pid}'")));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    } else {
        for (int i = 0; i < 200 && pid == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            pid = read_pid(pid_file);
        }
        std::this_thread::sleep_for(std::chrono::seconds(2));
    }
    if (pid == 0) return {};
    Scheduled before = scheduled(pid);
    auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    Scheduled after = scheduled(pid);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (before.ns < 0 || after.ns < 0) return {};
    return {100.0 * static_cast<double>(after.ns - before.ns) / 1e9 / seconds,
            static_cast<double>(after.runs - before.runs) / seconds};
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: idle_cpu_bench BIN_DIR HOST_PROBE EXAMPLES_DIR\n");
        return 2;
    }
    // The commands change folder first: the paths must not depend on this one.
    const std::string bin = fs::absolute(argv[1]), probe = fs::absolute(argv[2]),
                      examples = fs::absolute(argv[3]);
    struct Case {
        const char* figure;
        std::string command;
        const char* ready;
        std::string pid_file; // for a program in a window, which tmux does not show
    };
    const std::string pid_file =
        fs::temp_directory_path() / ("lumivox-idle-" + std::to_string(getpid()) + ".pid");
    // The window's show starts from a script: tmux takes its command in single quotes.
    const std::string window_script = pid_file + ".sh";
    std::ofstream(window_script) << "cd " << examples
                                 << " && exec xvfb-run -a -s '-screen 0 1280x1024x24' sh -c 'echo "
                                    "$$ > "
                                 << pid_file << " && exec env LUMIVOX_DISPLAY=window " << bin
                                 << "/lumishow DEMO'\n";
    const Case cases[] = {
        {"lumishow waiting on a terminal, LUMIVOX_MOUSE=none",
         "cd " + examples + " && exec env LUMIVOX_DISPLAY=terminal LUMIVOX_MOUSE=none " + bin +
             "/lumishow DEMO",
         "\xE2\xA3", ""},
        {"lumishow waiting on a terminal, with the mouse",
         "cd " + examples + " && exec env LUMIVOX_DISPLAY=terminal " + bin + "/lumishow DEMO",
         "\xE2\xA3", ""},
        {"lumishow waiting in a window (Xvfb)", "exec sh " + window_script, "", pid_file},
        {"text kit at the menu bar",
         "cd /tmp && exec env LUMIVOX_DISPLAY=terminal " + probe + " /dev/null " + examples +
             "/title.sld",
         "Host Probe", ""},
    };
    std::printf("| figure | CPU, median of 5 runs of 3 s | wake-ups a second | target | met |\n"
                "|---|---|---|---|---|\n");
    bool all_met = true;
    for (const Case& c : cases) {
        std::vector<double> cpu, wakeups;
        for (int i = 0; i < 5; ++i) {
            Idle idle = idle_cost(c.command, c.ready, c.pid_file);
            cpu.push_back(idle.percent);
            wakeups.push_back(idle.wakeups);
        }
        std::sort(cpu.begin(), cpu.end());
        std::sort(wakeups.begin(), wakeups.end());
        bool met = cpu.front() >= 0 && cpu[2] < 2.0 && wakeups[2] < 1.0;
        all_met &= met;
        std::printf("| %s | %.2f %% of one core (runs %.2f-%.2f) | %.2f (runs %.2f-%.2f) | "
                    "< 2 %%, < 1 a second | %s |\n",
                    c.figure, cpu[2], cpu.front(), cpu.back(), wakeups[2], wakeups.front(),
                    wakeups.back(), met ? "met" : "NOT met");
    }
    fs::remove(pid_file);
    fs::remove(window_script);
    return all_met ? 0 : 1;
}
