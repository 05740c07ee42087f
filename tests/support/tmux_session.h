// A private tmux server running one program in a pane of a given size, for tests of what a
// terminal shows: keys and mouse reports sent in, the screen captured.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace testing_support {

class TmuxSession {
  public:
    TmuxSession(const std::string& command, int columns, int rows);
    ~TmuxSession();
    bool running() const { return m_ok; }
    // What tmux said as the session was started: why, when it is not running.
    const std::string& start_said() const { return m_start_said; }
    // The pane's text, one string a row.
    std::vector<std::string> capture() const;
    // The pane cell for cell with its colours and attributes (as SGR sequences) and the blanks
    // at the ends of its rows, one string a row: two screens are the same cells when these are
    // equal.
    std::vector<std::string> capture_cells() const;
    // Waits until the screen satisfies the test (10 s at most); on expiry the test fails with
    // the pane as it was.
    bool wait_for(const std::function<bool(const std::vector<std::string>&)>& test) const;
    // Waits until a row of the screen holds the text.
    bool wait_for_text(const std::string& text) const;
    void send_bytes(const std::string& bytes) const;
    void send_keys(const std::string& keys) const;
    // A left click at a 0-based cell, as a terminal's SGR mouse reports of press and release in
    // one write.
    void click(int column, int row) const;
    // A left-button drag from one cell to another, with a motion report on the way, sent at once.
    void drag(int from_column, int from_row, int to_column, int to_row) const;
    // The 0-based cell where a text first appears on the screen; false when it is not there.
    bool find(const std::string& text, int& column, int& row) const;
    std::string query(const std::string& format) const;
    // The terminal goes away, as when its window is closed or its connection drops: the
    // programs in it get SIGHUP.
    void hang_up() const;

  private:
    std::string tmux(const std::string& args, bool with_errors = false) const;
    std::string m_socket;
    std::string m_start_said;
    bool m_ok = false;
};

// The UTF-8 characters of a captured row, one string each.
std::vector<std::string> characters(const std::string& row);

// Whether marker k shows on a 200 x 60 terminal's screen: its box covers pixels 20+30k..40+30k
// across and rows 59..79, and the picture starts at column 20 with four pixels a cell across and
// eight down, so it lights row 8 at column 20 + (30 + 30k) / 4.
inline bool marker_cell_lit(const std::vector<std::string>& screen, int k) {
    if (screen.size() < 9) return false;
    std::vector<std::string> row = characters(screen[8]);
    size_t column = static_cast<size_t>(20 + (30 + 30 * k) / 4);
    return column < row.size() && row[column] != " ";
}

} // namespace testing_support
