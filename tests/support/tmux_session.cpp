// tmux driven through its command line.
#include "tests/support/tmux_session.h"

#include <cstdio>
#include <sstream>
#include <unistd.h>

#include "tests/support/program_runner.h"
#include "tests/support/waiting.h"

namespace testing_support {

namespace {

std::string quote(const std::string& s) {
    std::string out = "'";
    for (char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Sessions started by this process so far: each gets a server of its own, never one that an
// earlier session's is still shutting down.
int g_sessions = 0;

std::string hex(const std::string& bytes) {
    std::string out;
    char b[4];
    for (unsigned char c : bytes) {
        std::snprintf(b, sizeof b, "%02x ", c);
        out += b;
    }
    return out;
}

} // namespace

TmuxSession::TmuxSession(const std::string& command, int columns, int rows)
    : m_socket("lumivox-test-" + std::to_string(getpid()) + "-" + std::to_string(++g_sessions)) {
    // The pane keeps its last screen when the program ends, from the start: a program that
    // fails at once still shows why. A server that did not start is asked once more, and what
    // tmux said is kept for the test's message.
    for (int attempt = 0; attempt < 2 && !m_ok; ++attempt) {
        tmux("kill-server");
        m_start_said = tmux("start-server \\; set-option -g remain-on-exit on \\; new-session -d "
                            "-x " +
                                std::to_string(columns) + " -y " + std::to_string(rows) + " " +
                                quote(command) + " 2>&1 && echo started",
                            true);
        m_ok = m_start_said.find("started") != std::string::npos;
    }
}

TmuxSession::~TmuxSession() {
    tmux("kill-server");
}

void TmuxSession::hang_up() const {
    tmux("kill-server");
}

std::string TmuxSession::tmux(const std::string& args, bool with_errors) const {
    // tmux runs a pane's command with $SHELL, or else the user's login shell, which for a
    // system account such as nobody is nologin: the pane would die at once. The panes get a
    // UTF-8 locale, as a person's terminal has, whatever the environment of the tests.
    return command_output("env -u LC_ALL -u LC_CTYPE LANG=C.UTF-8 SHELL=/bin/sh tmux -L " +
                          m_socket + " -f /dev/null " + args + (with_errors ? "" : " 2>/dev/null"));
}

std::vector<std::string> TmuxSession::capture() const {
    std::vector<std::string> rows;
    std::istringstream in(tmux("capture-pane -p"));
    std::string line;
    while (std::getline(in, line))
        rows.push_back(line);
    return rows;
}

std::vector<std::string> TmuxSession::capture_cells() const {
    std::vector<std::string> rows;
    std::istringstream in(tmux("capture-pane -p -e -N"));
    std::string line;
    while (std::getline(in, line))
        rows.push_back(line);
    return rows;
}

bool TmuxSession::wait_for(const std::function<bool(const std::vector<std::string>&)>& test) const {
    return wait_until(
        "screen", [&] { return test(capture()); },
        [&] {
            std::string shown = "the pane shows:\n";
            for (const std::string& row : capture())
                shown += "| " + row + "\n";
            return shown;
        });
}

bool TmuxSession::wait_for_text(const std::string& text) const {
    return wait_for([&](const std::vector<std::string>& rows) {
        for (const std::string& r : rows)
            if (r.find(text) != std::string::npos) return true;
        return false;
    });
}

void TmuxSession::send_bytes(const std::string& bytes) const {
    tmux("send-keys -H " + hex(bytes));
}

void TmuxSession::send_keys(const std::string& keys) const {
    tmux("send-keys " + keys);
}

void TmuxSession::click(int column, int row) const {
    std::string at = std::to_string(column + 1) + ";" + std::to_string(row + 1);
    send_bytes("\x1b[<0;" + at + "M" + "\x1b[<0;" + at + "m");
}

void TmuxSession::drag(int from_column, int from_row, int to_column, int to_row) const {
    auto at = [](int column, int row) {
        return std::to_string(column + 1) + ";" + std::to_string(row + 1);
    };
    const int mid_column = (from_column + to_column) / 2, mid_row = (from_row + to_row) / 2;
    // In one write, as a quick hand or a busy machine delivers it: the program gets the whole
    // drag before it asks for the press.
    send_bytes("\x1b[<0;" + at(from_column, from_row) + "M" + "\x1b[<32;" +
               at(mid_column, mid_row) + "M" + "\x1b[<32;" + at(to_column, to_row) + "M" +
               "\x1b[<0;" + at(to_column, to_row) + "m");
}

bool TmuxSession::find(const std::string& text, int& column, int& row) const {
    std::vector<std::string> rows = capture();
    for (size_t r = 0; r < rows.size(); ++r) {
        size_t at = rows[r].find(text);
        if (at == std::string::npos) continue;
        column = static_cast<int>(characters(rows[r].substr(0, at)).size());
        row = static_cast<int>(r);
        return true;
    }
    return false;
}

std::string TmuxSession::query(const std::string& format) const {
    return tmux("display-message -p " + quote(format));
}

std::vector<std::string> characters(const std::string& row) {
    std::vector<std::string> out;
    for (size_t i = 0; i < row.size();) {
        unsigned char c = static_cast<unsigned char>(row[i]);
        size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        out.push_back(row.substr(i, n));
        i += n;
    }
    return out;
}

} // namespace testing_support
