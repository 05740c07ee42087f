// ncursesw output of the cell screen: bright backgrounds where the terminal has sixteen
// colours, bold and blink standing in for them where it has eight.
#include "platform/backends/terminal_text.h"

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <curses.h>

namespace platform::backends {

namespace {

using textui::kColumns;
using textui::kRows;
using textui::TextCell;

// PC colour numbers (blue before red) to the terminal's (red before blue).
constexpr short kCurses[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                              COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

} // namespace

CursesText::~CursesText() {
    stop();
}

bool CursesText::start(std::string& problem) {
    std::setlocale(LC_ALL, "");
    std::fflush(stdout);
    m_screen = newterm(nullptr, stdout, stdin);
    if (!m_screen) {
        problem = "The terminal cannot be used for the text screen (TERM is not known).";
        return false;
    }
    // 24 rows are the size most terminals open with: the screen's top row, which holds only a
    // help window's title, is the one left out there.
    if (COLS < kColumns || LINES < kRows - 1) {
        problem = "Lumivox needs a terminal of at least 80 x 24 characters; this one has " +
                  std::to_string(COLS) + " x " + std::to_string(LINES) + ".";
        stop();
        return false;
    }
    // cbreak, not raw: Ctrl-C and Ctrl-Z stay signals, after which the terminal is given back.
    cbreak();
    noecho();
    nonl();
    m_sixteen = has_colors() && start_color() == OK && COLORS >= 16;
    m_colours = has_colors();
    if (m_colours) {
        int backgrounds = m_sixteen ? 16 : 8;
        for (int bg = 0; bg < backgrounds; ++bg)
            for (int fg = 0; fg < 16; ++fg)
                init_pair(pair(fg, bg), colour(fg), colour(bg));
    }
    m_shown.fill(TextCell{0, 0xFF});
    m_suspended = false;
    place();
    return true;
}

void CursesText::place() {
    m_origin_row = LINES >= kRows ? (LINES - kRows) / 2 : -1;
    m_origin_column = COLS >= kColumns ? (COLS - kColumns) / 2 : 0;
}

void CursesText::suspend() {
    if (!m_screen || m_suspended) return;
    std::fflush(stdout);
    def_prog_mode();
    endwin();
    m_suspended = true;
}

void CursesText::resume() {
    if (!m_screen) return;
    // What ncurses believes is on the terminal is forgotten: someone else drew there.
    m_shown.fill(TextCell{0, 0xFF});
    if (m_suspended) reset_prog_mode();
    m_suspended = false;
    place();
    clearok(curscr, TRUE);
}

void CursesText::stop() {
    if (!m_screen) return;
    if (!m_suspended) endwin();
    delscreen(m_screen);
    m_screen = nullptr;
    m_suspended = false;
    std::fflush(stdout);
}

void CursesText::present(const textui::CellScreen& cells, bool cursor, int cursor_row,
                         int cursor_column) {
    if (!m_screen || m_suspended) return;
    bool changed = false;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            TextCell cell = cells.at(r, c);
            TextCell& shown = m_shown[static_cast<size_t>(r) * kColumns + c];
            if (cell == shown) continue;
            shown = cell;
            draw(r, c, cell);
            changed = true;
        }
    if (changed || cursor != m_cursor) {
        curs_set(cursor ? 1 : 0);
        m_cursor = cursor;
        move(std::max(cursor_row + m_origin_row, 0), cursor_column + m_origin_column);
        refresh();
    }
}

short CursesText::colour(int pc) const {
    return static_cast<short>(kCurses[pc & 7] + ((pc & 8) && COLORS >= 16 ? 8 : 0));
}

short CursesText::pair(int fg, int bg) const {
    return static_cast<short>(1 + bg * 16 + fg);
}

void CursesText::draw(int row, int column, TextCell cell) {
    wchar_t text[2] = {static_cast<wchar_t>(textui::cp437_to_unicode(cell.character)), 0};
    int fg = cell.attribute & 0x0F, bg = (cell.attribute >> 4) & 0x0F;
    attr_t attributes = 0;
    if (!m_sixteen) {
        if (fg & 8) attributes |= A_BOLD;
        if (bg & 8) attributes |= A_BLINK;
        fg &= 7;
        bg &= 7;
    }
    cchar_t c;
    setcchar(&c, text, attributes, m_colours ? pair(fg, bg) : 0, nullptr);
    if (row + m_origin_row < 0) return;
    mvadd_wch(row + m_origin_row, column + m_origin_column, &c);
}

} // namespace platform::backends
