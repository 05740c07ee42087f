// Programs run against the private X server: a child whose output is read line by line, and
// screenshots taken until they show what a test waits for.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/platform/backends/window/xvfb_session.h"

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
        for (int i = 0; i < seconds * 20; ++i) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1;
    }
    pid_t pid() const { return m_pid; }

  private:
    pid_t m_pid = -1;
    FILE* m_out = nullptr;
};

// The X and D-Bus libraries behind SDL keep some memory until the process ends; leak checks of
// sanitizer builds would count it against the program.
inline const std::string kNoLeakCheck = "ASAN_OPTIONS=detect_leaks=0";

inline void settle() {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
}

// Screenshots until one satisfies the test, for up to 25 s: a sanitizer build starts slowly.
inline Picture wait_for_screen(const XvfbSession& x, const std::string& path,
                               const std::function<bool(const Picture&)>& test) {
    Picture shot;
    for (int i = 0; i < 60; ++i) {
        shot = x.screenshot(path);
        if (!shot.empty() && test(shot)) break;
        settle();
    }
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
