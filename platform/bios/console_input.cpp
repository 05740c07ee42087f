// Raw, unechoed reading of the terminal the program was started from.
#include "console_input.h"

#include "terminal_keys.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace platform::bios {

namespace {

bool g_raw = false;
// Kept in a fixed buffer so that a signal handler can write it.
char g_reset[256];
size_t g_reset_length = 0;
MouseListener g_mouse = nullptr;
bool g_saved_valid = false;
termios g_saved;

void restore_and_reraise(int signal_number) {
    restore_console();
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

} // namespace

void enter_raw_mode() {
    if (g_raw || !isatty(STDIN_FILENO)) return;
    if (!g_saved_valid) {
        if (tcgetattr(STDIN_FILENO, &g_saved) != 0) return;
        g_saved_valid = true;
        // The terminal is given back on every way out: a normal end, Ctrl-C, a kill.
        std::atexit(restore_console);
        for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
            if (std::signal(s, restore_and_reraise) == SIG_IGN) std::signal(s, SIG_IGN);
    }
    termios raw = g_saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | IXON);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) g_raw = true;
}

namespace {

bool readable(int timeout_ms) {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    return poll(&p, 1, timeout_ms) > 0;
}

} // namespace

void restore_console() {
    if (g_reset_length > 0) {
        (void)!write(STDOUT_FILENO, g_reset, g_reset_length);
        g_reset_length = 0;
    }
    if (g_raw) tcsetattr(STDIN_FILENO, TCSANOW, &g_saved);
    g_raw = false;
}

void set_terminal_reset(const std::string& bytes) {
    g_reset_length = std::min(bytes.size(), sizeof g_reset);
    std::memcpy(g_reset, bytes.data(), g_reset_length);
}

void set_mouse_listener(MouseListener listener) {
    g_mouse = listener;
}

ConsoleInput& console_input() {
    static ConsoleInput input;
    return input;
}

void ConsoleInput::pump(bool waiting) {
    if (m_ended && m_count == 0) return;
    enter_raw_mode();
    if (!m_ended && m_count < sizeof m_pending && readable(waiting ? 20 : 0)) {
        ssize_t n = read(STDIN_FILENO, m_pending + m_count, sizeof m_pending - m_count);
        if (n <= 0)
            m_ended = true;
        else
            m_count += static_cast<size_t>(n);
    }
    while (m_count > 0) {
        TerminalEvent e = decode_terminal_input(m_pending, m_count);
        if (e.kind == TerminalEvent::Kind::Incomplete) {
            // A lone Esc is a key of its own once nothing follows it in a moment.
            if (!m_ended && m_count < sizeof m_pending && readable(30)) {
                ssize_t n = read(STDIN_FILENO, m_pending + m_count, sizeof m_pending - m_count);
                if (n > 0) {
                    m_count += static_cast<size_t>(n);
                    continue;
                }
                m_ended = true;
            }
            e = lone_escape();
        }
        if (e.kind == TerminalEvent::Kind::Key) push_key(e.key);
        if (e.kind == TerminalEvent::Kind::Mouse && g_mouse) g_mouse(e);
        size_t used = e.consumed ? e.consumed : 1;
        std::memmove(m_pending, m_pending + used, m_count - used);
        m_count -= used;
    }
}

} // namespace platform::bios
