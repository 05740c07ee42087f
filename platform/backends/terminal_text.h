// The text screen on a real terminal, drawn with ncursesw: CP437 as Unicode, PC attributes as
// colours, only changed cells sent. Input stays with the console reader.
#pragma once

#include <array>
#include <string>

#include "platform/textui/cell_screen.h"

struct screen;

namespace platform::backends {

class CursesText {
  public:
    ~CursesText();
    // Takes the terminal for the text screen; false with the reason (a terminal smaller than
    // 80 x 24, no terminal description). A larger terminal shows the 80 x 25 cells in its
    // middle; one of 24 rows shows rows 1 to 24, the top row being the one that holds least.
    bool start(std::string& problem);
    // Gives the terminal back to the shell's modes; the screen can be taken again by resume.
    void suspend();
    // Takes the terminal again after suspend or after someone else drew on it, and repaints
    // every cell.
    void resume();
    // Ends for good.
    void stop();
    bool started() const { return m_screen != nullptr; }

    // Sends the cells that changed since the last call (all of them after resume).
    void present(const textui::CellScreen& cells, bool cursor, int cursor_row, int cursor_column);

    // The terminal cell where screen cell (0, 0) stands (the row is -1 on a terminal of 24 rows),
    // for turning the terminal's mouse reports into screen cells.
    int origin_row() const { return m_origin_row; }
    int origin_column() const { return m_origin_column; }

  private:
    void place();
    void draw(int row, int column, textui::TextCell cell);
    short colour(int pc) const;
    short pair(int fg, int bg) const;

    ::screen* m_screen = nullptr;
    bool m_colours = false, m_sixteen = false, m_cursor = true, m_suspended = false;
    int m_origin_row = 0, m_origin_column = 0;
    std::array<textui::TextCell, textui::kColumns * textui::kRows> m_shown{};
};

} // namespace platform::backends
