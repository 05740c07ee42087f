// Raw, unechoed reading of the terminal the program was started from.
#include "console_input.h"

#include "terminal_keys.h"

#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace platform::bios {

namespace {

bool g_raw = false;
termios g_saved;

void enter_raw_mode() {
    static bool tried = false;
    if (tried) return;
    tried = true;
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &g_saved) != 0) return;
    termios raw = g_saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | IXON);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) {
        g_raw = true;
        std::atexit(restore_console);
    }
}

bool readable(int timeout_ms) {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    return poll(&p, 1, timeout_ms) > 0;
}

} // namespace

void restore_console() {
    if (g_raw) tcsetattr(STDIN_FILENO, TCSANOW, &g_saved);
    g_raw = false;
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
        size_t used = e.consumed ? e.consumed : 1;
        std::memmove(m_pending, m_pending + used, m_count - used);
        m_count -= used;
    }
}

} // namespace platform::bios
