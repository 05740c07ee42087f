// ncursesw output of the cell screen: CP437 as Unicode, PC attributes as colour pairs, bright
// backgrounds where the terminal has sixteen colours; keys and mouse reports are read by the
// console reader, which decodes them for the graphics terminal backend too.
#include "terminal_text.h"

#include <textui/cell_screen.h>
#include <textui/windows.h>

#include <bios/console_input.h>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <curses.h>
#include <mouse/mouse_driver.h>

namespace platform::textui {

namespace {

// PC colour numbers (blue before red) to the terminal's (red before blue).
constexpr short kCurses[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                              COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

constexpr const char* kMouseOn = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
constexpr const char* kMouseOff = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";

void on_mouse(const bios::TerminalEvent& e) {
    mouse::pointer_moved(e.column, e.row);
    if (e.button & 32) return;
    int button = e.button & 3;
    if (button == 0 || button == 2) mouse::button_changed(button == 0 ? 0 : 1, e.pressed);
}

class TerminalText : public TextPresenter {
  public:
    bool start(std::string& problem) {
        std::setlocale(LC_ALL, "");
        // The console reader takes the terminal first, so that what it keeps to give back, on
        // every way out, is the terminal as the user had it, not as ncurses set it.
        bios::enter_raw_mode();
        m_screen = newterm(nullptr, stdout, stdin);
        if (!m_screen) {
            problem = "The terminal cannot be used for the text screen (TERM is not known).";
            return false;
        }
        if (COLS < kColumns || LINES < kRows) {
            endwin();
            delscreen(m_screen);
            m_screen = nullptr;
            problem = "Lumivox needs a terminal of at least 80 x 25 characters; this one has " +
                      std::to_string(COLS) + " x " + std::to_string(LINES) + ".";
            return false;
        }
        // cbreak, not raw: Ctrl-C stays a signal, after which the terminal is given back.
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
        std::fputs(kMouseOn, stdout);
        std::fflush(stdout);
        bios::set_mouse_listener(on_mouse);
        bios::set_terminal_reset(std::string(kMouseOff) + "\x1b[0m\x1b[?25h\x1b[?1049l");
        m_shown.fill(TextCell{0, 0xFF});
        return true;
    }

    ~TerminalText() override {
        if (!m_screen) return;
        std::fputs(kMouseOff, stdout);
        std::fflush(stdout);
        bios::set_mouse_listener(nullptr);
        endwin();
        delscreen(m_screen);
        bios::restore_console();
    }

    void present() override {
        const CellScreen& s = screen();
        bool changed = false;
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c) {
                TextCell cell = s.at(r, c);
                TextCell& shown = m_shown[static_cast<size_t>(r) * kColumns + c];
                if (cell == shown) continue;
                shown = cell;
                draw(r, c, cell);
                changed = true;
            }
        bool cursor = cursor_visible();
        if (changed || cursor != m_cursor) {
            curs_set(cursor ? 1 : 0);
            m_cursor = cursor;
            move(cursor_row(), cursor_column());
            refresh();
        }
    }

  private:
    short colour(int pc) const {
        return static_cast<short>(kCurses[pc & 7] + ((pc & 8) && COLORS >= 16 ? 8 : 0));
    }
    short pair(int fg, int bg) const { return static_cast<short>(1 + bg * 16 + fg); }

    void draw(int row, int column, TextCell cell) {
        wchar_t text[2] = {static_cast<wchar_t>(cp437_to_unicode(cell.character)), 0};
        int fg = cell.attribute & 0x0F, bg = (cell.attribute >> 4) & 0x0F;
        attr_t attributes = 0;
        if (!m_sixteen) {
            // Eight colours: bright foregrounds as bold, the background's top bit as blink.
            if (fg & 8) attributes |= A_BOLD;
            if (bg & 8) attributes |= A_BLINK;
            fg &= 7;
            bg &= 7;
        }
        cchar_t c;
        setcchar(&c, text, attributes, m_colours ? pair(fg, bg) : 0, nullptr);
        mvadd_wch(row, column, &c);
    }

    SCREEN* m_screen = nullptr;
    bool m_colours = false, m_sixteen = false, m_cursor = true;
    std::array<TextCell, kColumns * kRows> m_shown{};
};

} // namespace

std::unique_ptr<TextPresenter> make_terminal_presenter(std::string& problem) {
    auto t = std::make_unique<TerminalText>();
    if (!t->start(problem)) return nullptr;
    return t;
}

} // namespace platform::textui
