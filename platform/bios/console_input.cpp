// Reading and decoding the terminal the program was started from.
#include "platform/bios/console_input.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <unistd.h>

#include "platform/bios/keyboard.h"

namespace platform::bios {

namespace {

// A lone Esc is a key of its own once nothing follows it in this many milliseconds.
constexpr int kEscapeWait = 30;
// How long a wait for input without end lasts once the input has ended.
constexpr int kEndedWait = 50;

} // namespace

// Waits for bytes and appends them; false when the wait was interrupted.
bool ConsoleReader::fill(int timeout_ms) {
    if (m_ended || m_count >= sizeof m_pending) return true;
    pollfd p{STDIN_FILENO, POLLIN, 0};
    int ready = poll(&p, 1, timeout_ms);
    if (ready < 0) return errno != EINTR;
    if (ready == 0) return true;
    ssize_t n = ::read(STDIN_FILENO, m_pending + m_count, sizeof m_pending - m_count);
    if (n < 0 && errno == EINTR) return false;
    if (n <= 0)
        m_ended = true;
    else
        m_count += static_cast<size_t>(n);
    return true;
}

void ConsoleReader::read(int timeout_ms, MouseSink sink, void* context) {
    if (m_ended && m_count == 0) {
        // Nothing can come any more; a wait still takes its time, so that no loop spins on it.
        if (timeout_ms != 0) poll(nullptr, 0, timeout_ms < 0 ? kEndedWait : timeout_ms);
        return;
    }
    if (m_count == 0 && !fill(timeout_ms)) return;
    while (m_count > 0) {
        TerminalEvent e = decode_terminal_input(m_pending, m_count);
        if (e.kind == TerminalEvent::Kind::Incomplete) {
            size_t before = m_count;
            if (!m_ended && fill(kEscapeWait) && m_count > before) continue;
            e = lone_escape();
        }
        if (e.kind == TerminalEvent::Kind::Key) push_key(e.key);
        if (e.kind == TerminalEvent::Kind::Mouse && sink) sink(e, context);
        size_t used = e.consumed ? e.consumed : 1;
        std::memmove(m_pending, m_pending + used, m_count - used);
        m_count -= used;
    }
}

} // namespace platform::bios
