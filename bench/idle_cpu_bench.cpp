// CPU used while a program waits for input on a real terminal (tmux): the player on its first
// slide with the keyboard standing in for the mouse, and the text kit's menu bar. Each figure is
// the median of five runs of 3 s, in percent of one core.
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

// The time a process has run on a processor so far, in nanoseconds (finer than the clock
// ticks of its user and system times); -1 when it is gone.
long long cpu_nanoseconds(long pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
    long long ns = -1;
    if (!(in >> ns)) return -1;
    return ns;
}

// Percent of one core the program used in 3 s of waiting, or -1 when it never got ready.
double idle_percent(const std::string& command, const std::string& ready) {
    Tmux t(command);
    if (!t.wait_for(ready)) return -1;
    long pid = std::stol("0" + t.run("display -p '#{pane_pid}'"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    long long before = cpu_nanoseconds(pid);
    auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    long long after = cpu_nanoseconds(pid);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (before < 0 || after < 0) return -1;
    return 100.0 * static_cast<double>(after - before) / 1e9 / seconds;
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
    };
    const Case cases[] = {
        {"lumishow waiting, LUMIVOX_MOUSE=none",
         "cd " + examples + " && exec env LUMIVOX_DISPLAY=terminal LUMIVOX_MOUSE=none " + bin +
             "/lumishow DEMO",
         "\xE2\xA3"},
        {"text kit at the menu bar",
         "cd /tmp && exec env LUMIVOX_DISPLAY=terminal " + probe + " /dev/null " + examples +
             "/title.sld",
         "Host Probe"},
    };
    std::printf("| figure | CPU, median of 5 runs of 3 s | target | met |\n|---|---|---|---|\n");
    bool all_met = true;
    for (const Case& c : cases) {
        std::vector<double> runs;
        for (int i = 0; i < 5; ++i)
            runs.push_back(idle_percent(c.command, c.ready));
        std::sort(runs.begin(), runs.end());
        double median = runs[2];
        bool met = runs.front() >= 0 && median < 2.0;
        all_met &= met;
        std::printf("| %s | %.2f %% of one core (runs %.2f-%.2f) | < 2 %% | %s |\n", c.figure,
                    median, runs.front(), runs.back(), met ? "met" : "NOT met");
    }
    return all_met ? 0 : 1;
}
