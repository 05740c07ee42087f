// Xvfb started on a free display number for the length of one test.
#include "tests/platform/backends/window/xvfb_session.h"

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/program_runner.h"
#include "tests/support/waiting.h"

namespace testing_support {

XvfbSession::XvfbSession(const std::string& screen) {
    // The server picks a free display number itself and says which: two tests choosing one at
    // the same moment would otherwise share a server, and the first to end would take it from
    // the other.
    int ready[2];
    if (pipe(ready) != 0) return;
    pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        int null = open("/dev/null", O_RDWR);
        dup2(null, 1);
        dup2(null, 2);
        const std::string fd = std::to_string(ready[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
               "-nolisten", "tcp", nullptr);
        _exit(127);
    }
    close(ready[1]);
    if (pid < 0) {
        close(ready[0]);
        return;
    }
    std::string number;
    char c;
    while (read(ready[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(ready[0]);
    if (number.empty()) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return;
    }
    m_pid = pid;
    m_display = ":" + number;
    if (poll_until([&] { return shell("xdpyinfo >/dev/null 2>&1 && echo up") == "up\n"; })) return;
    kill_server();
}

XvfbSession::~XvfbSession() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
}

void XvfbSession::kill_server() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    const int killed = m_pid;
    m_pid = -1;
    // A killed server leaves its lock and socket behind; they are ours to take away, unless
    // another test's server has found the lock stale meanwhile and taken the number over.
    const std::string number = m_display.substr(1);
    const std::string lock = "/tmp/.X" + number + "-lock";
    std::ifstream lock_file(lock);
    int holder = 0;
    if (!(lock_file >> holder) || holder != killed) return;
    unlink(lock.c_str());
    unlink(("/tmp/.X11-unix/X" + number).c_str());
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
