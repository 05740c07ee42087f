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
    // 80 x 25, no terminal description).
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

  private:
    void draw(int row, int column, textui::TextCell cell);
    short colour(int pc) const;
    short pair(int fg, int bg) const;

    ::screen* m_screen = nullptr;
    bool m_colours = false, m_sixteen = false, m_cursor = true, m_suspended = false;
    std::array<textui::TextCell, textui::kColumns * textui::kRows> m_shown{};
};

} // namespace platform::backends
