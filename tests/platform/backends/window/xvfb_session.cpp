// Xvfb started on a free display number for the length of one test.
#include "tests/platform/backends/window/xvfb_session.h"

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/program_runner.h"
#include "tests/support/text_snapshot.h"
#include "tests/support/waiting.h"

namespace testing_support {

namespace {

// The process that holds an X server's lock file, as the server writes it; 0 when none does.
pid_t lock_owner(const std::string& lock) {
    try {
        return static_cast<pid_t>(std::stol(read_text(lock)));
    } catch (const std::exception&) {
        return 0;
    }
}

} // namespace

XvfbSession::XvfbSession(const std::string& screen) {
    for (int n = 90 + getpid() % 50; n < 190; ++n) {
        std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
        struct stat st;
        if (stat(lock.c_str(), &st) == 0) continue;
        m_display = ":" + std::to_string(n);
        pid_t pid = fork();
        if (pid == 0) {
            int null = open("/dev/null", O_RDWR);
            dup2(null, 1);
            dup2(null, 2);
            execlp("Xvfb", "Xvfb", m_display.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
                   "tcp", nullptr);
            _exit(127);
        }
        m_pid = pid;
        // Until this server answers, or it ends: another test's server took the number first.
        // A server that answers is this one only when the lock it leaves names it: tests started
        // together may both find the number free.
        bool up = false, ended = false;
        poll_until([&] {
            up =
                lock_owner(lock) == m_pid && shell("xdpyinfo >/dev/null 2>&1 && echo up") == "up\n";
            int status;
            ended = !up && waitpid(m_pid, &status, WNOHANG) == m_pid;
            return up || ended;
        });
        if (up) return;
        if (!ended) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        m_pid = -1;
    }
}

XvfbSession::~XvfbSession() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
}

std::string XvfbSession::shell(const std::string& command) const {
    return command_output("DISPLAY=" + m_display + " " + command);
}

Picture XvfbSession::screenshot(const std::string& png_path) const {
    shell("import -window root '" + png_path + "' 2>/dev/null");
    return read_picture(png_path);
}

size_t count_colour(const Picture& p, uint32_t rgb) {
    size_t n = 0;
    for (uint32_t px : p.rgb)
        n += px == rgb;
    return n;
}

} // namespace testing_support
