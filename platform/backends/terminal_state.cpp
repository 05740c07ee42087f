// Terminal modes and the signal handlers that give the terminal back.
#include "platform/backends/terminal_state.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <termios.h>
#include <unistd.h>

#include "platform/backends/ending_signals.h"
#include "platform/backends/signal_catching.h"

namespace platform::backends {

namespace {

// Everything here is read by signal handlers, so it sits in fixed buffers.
struct ScreenMode {
    char enter[192] = "";
    char leave[192] = "";
    termios modes{};
    bool has_modes = false;
};

bool g_handlers = false;
bool g_saved_valid = false;
termios g_saved;
ScreenMode g_mode;
volatile sig_atomic_t g_given_back = 1;
volatile sig_atomic_t g_continued = 0;

void write_text(const char* text) {
    write_to_terminal(text, std::strlen(text));
}

void copy_text(char* to, size_t size, const char* from) {
    size_t n = std::min(std::strlen(from), size - 1);
    std::memcpy(to, from, n);
    to[n] = 0;
}

// Sets the terminal's modes even from the background: after Ctrl-Z the shell may have taken
// the terminal before this handler is done, and SIGTTOU would then stop the program half way.
void set_modes(const termios& modes) {
    sigset_t ttou, old;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &ttou, &old);
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    sigprocmask(SIG_SETMASK, &old, nullptr);
}

void stop_and_resume(int) {
    int saved_errno = errno;
    give_back_terminal();
    // Stops for real with the default action, then carries on here after fg.
    std::signal(SIGTSTP, SIG_DFL);
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
    std::raise(SIGTSTP);
    struct sigaction again {};
    again.sa_handler = stop_and_resume;
    sigaction(SIGTSTP, &again, nullptr);
    resume_screen_mode();
    g_continued = 1;
    errno = saved_errno;
}

} // namespace

void write_to_terminal(const char* bytes, size_t length) {
    while (length > 0) {
        ssize_t n = write(STDOUT_FILENO, bytes, length);
        if (n <= 0) return;
        bytes += n;
        length -= static_cast<size_t>(n);
    }
}

void enter_console_raw_mode() {
    enter_raw_mode();
    remember_screen_mode("", "");
}

void keep_terminal() {
    if (!g_saved_valid && isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &g_saved) == 0)
        g_saved_valid = true;
    if (g_handlers) return;
    g_handlers = true;
    std::atexit(give_back_terminal);
    // SIGXFSZ too: a write limit reached ends the program, and its temporary files go with it.
    end_at_once_on_signals();
    // A wait for input wakes up after fg, so the screen is repainted.
    catch_signal(SIGTSTP, stop_and_resume);
}

bool terminal_kept() {
    return g_saved_valid;
}

bool terminal_gone() {
    termios now;
    return g_saved_valid && tcgetattr(STDIN_FILENO, &now) != 0 && errno == EIO;
}

void enter_raw_mode() {
    keep_terminal();
    g_given_back = 0;
    if (!g_saved_valid) return;
    termios raw = g_saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | IXON);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    set_modes(raw);
}

void remember_screen_mode(const char* enter, const char* leave) {
    // Blocked while the mode changes, so that a handler never sees half of it.
    sigset_t all, old;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &old);
    copy_text(g_mode.enter, sizeof g_mode.enter, enter);
    copy_text(g_mode.leave, sizeof g_mode.leave, leave);
    g_mode.has_modes = g_saved_valid && tcgetattr(STDIN_FILENO, &g_mode.modes) == 0;
    g_given_back = 0;
    sigprocmask(SIG_SETMASK, &old, nullptr);
}

void give_back_terminal() {
    if (g_given_back) return;
    g_given_back = 1;
    write_text(g_mode.leave);
    if (g_saved_valid) set_modes(g_saved);
}

void resume_screen_mode() {
    if (!g_given_back) return;
    g_given_back = 0;
    if (g_mode.has_modes) set_modes(g_mode.modes);
    write_text(g_mode.enter);
}

bool take_continued() {
    if (!g_continued) return false;
    g_continued = 0;
    return true;
}

} // namespace platform::backends
