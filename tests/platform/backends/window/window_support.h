// Programs run against the private X server: a child whose output is read line by line, and
// screenshots taken until they show what a test waits for.
#pragma once

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "tests/platform/backends/window/xvfb_session.h"
#include "tests/support/waiting.h"

namespace testing_support {

// A child program whose standard output the test reads line by line.
class Child {
  public:
    Child(const std::string& path, const std::vector<std::string>& args,
          const std::vector<std::string>& env) {
        int out[2];
        if (pipe(out) != 0) return;
        m_pid = fork();
        if (m_pid == 0) {
            dup2(out[1], 1);
            close(out[0]);
            close(out[1]);
            int null = open("/dev/null", O_RDONLY);
            dup2(null, 0);
            for (const std::string& e : env)
                putenv(strdup(e.c_str()));
            std::vector<char*> argv{const_cast<char*>(path.c_str())};
            for (const std::string& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(path.c_str(), argv.data());
            _exit(127);
        }
        close(out[1]);
        m_out = fdopen(out[0], "r");
    }
    ~Child() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_out) std::fclose(m_out);
    }
    std::string line() {
        char buffer[256];
        if (!m_out || !std::fgets(buffer, sizeof buffer, m_out)) return {};
        return buffer;
    }
    int wait() {
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    // The exit status within the time, or -1 when the child is still running then.
    int wait_for(int seconds) {
        int status = 0;
        if (!poll_until([&] { return waitpid(m_pid, &status, WNOHANG) == m_pid; },
                        std::chrono::seconds(seconds)))
            return -1;
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    pid_t pid() const { return m_pid; }

  private:
    pid_t m_pid = -1;
    FILE* m_out = nullptr;
};

// The X and D-Bus libraries behind SDL keep some memory until the process ends; leak checks of
// sanitizer builds would count it against the program.
inline const std::string kNoLeakCheck = "ASAN_OPTIONS=detect_leaks=0";

// The size of a screenshot and its commonest colours, for the reader of a failure.
inline std::string describe(const Picture& p) {
    if (p.empty()) return "no screenshot could be read\n";
    std::map<uint32_t, size_t> counts;
    for (uint32_t px : p.rgb)
        ++counts[px];
    std::vector<std::pair<size_t, uint32_t>> commonest;
    for (const auto& [rgb, n] : counts)
        commonest.emplace_back(n, rgb);
    std::sort(commonest.rbegin(), commonest.rend());
    std::string out = "a " + std::to_string(p.width) + " x " + std::to_string(p.height) +
                      " screen; its commonest colours:\n";
    for (size_t i = 0; i < commonest.size() && i < 6; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "  %06X  %zu pixels\n", commonest[i].second,
                      commonest[i].first);
        out += line;
    }
    return out;
}

// Screenshots until one satisfies the test, for up to 25 s (a sanitizer build starts slowly);
// the last one taken. On expiry the test fails with what that screenshot showed. A screenshot
// makes the server send the whole screen, so the looks are further apart than other waits'
// and leave the server free for the program.
inline Picture wait_for_screen(const XvfbSession& x, const std::string& path,
                               const std::function<bool(const Picture&)>& test) {
    Picture shot;
    wait_until(
        "screen",
        [&] {
            shot = x.screenshot(path);
            return !shot.empty() && test(shot);
        },
        [&] { return describe(shot); }, std::chrono::seconds(25), std::chrono::milliseconds(100));
    return shot;
}

struct WindowGeometry {
    int x = 0, y = 0, width = 0, height = 0;
};

// Where the Lumivox window is on the screen; zero width when there is none.
inline WindowGeometry lumivox_window(const XvfbSession& x) {
    std::string g = x.shell("xdotool search --name Lumivox getwindowgeometry --shell");
    WindowGeometry w;
    std::sscanf(g.c_str(), "WINDOW=%*d\nX=%d\nY=%d\nWIDTH=%d\nHEIGHT=%d", &w.x, &w.y, &w.width,
                &w.height);
    return w;
}

// Moves the pointer to a point of the window given in thousandths of its width and height.
inline void point_at(const XvfbSession& x, const WindowGeometry& w, int across, int down) {
    x.shell("xdotool mousemove " + std::to_string(w.x + w.width * across / 1000) + " " +
            std::to_string(w.y + w.height * down / 1000));
}

} // namespace testing_support
