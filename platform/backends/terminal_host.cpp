// Mode changes on one terminal: each mode's set-up bytes and terminal modes are remembered so
// that every way out (a signal, Ctrl-Z, a child program) can undo them and come back.
#include "platform/backends/terminal_host.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/backends/ending_signals.h"
#include "platform/backends/terminal_picture.h"
#include "platform/backends/terminal_state.h"
#include "platform/backends/terminal_text.h"
#include "platform/bios/console_input.h"
#include "platform/bios/ticks.h"
#include "platform/graphics/framebuffer.h"
#include "platform/mouse/mouse_driver.h"
#include "platform/textui/windows.h"

namespace platform::backends {

namespace {

#define LUMIVOX_MOUSE_ON "\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1006h"
#define LUMIVOX_MOUSE_OFF "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l"

constexpr const char* kGraphicsEnter = "\x1b[?1049h\x1b[?25l" LUMIVOX_MOUSE_ON "\x1b[0;40m\x1b[2J";
constexpr const char* kGraphicsLeave = LUMIVOX_MOUSE_OFF "\x1b[0m\x1b[?25h\x1b[?1049l";
// ncurses puts its own screen up again; these bytes only add what it does not know about.
// How a show in the terminal is ended when it has no Exit control of its own.
constexpr const char* kWayOut = " Ctrl+C ends the show ";
constexpr const char* kTextEnter = "\x1b[?1049h" LUMIVOX_MOUSE_ON;
constexpr const char* kTextLeave = LUMIVOX_MOUSE_OFF "\x1b[0m\x1b[?25h\x1b[?1049l";

volatile sig_atomic_t g_resized = 0;

void on_resize(int) {
    g_resized = 1;
}

void write_all(const std::string& bytes) {
    write_to_terminal(bytes.data(), bytes.size());
}

enum class Mode { Console, Text, Graphics, Child };

class TerminalHost : public Host {
  public:
    TerminalHost() {
        const char* style = std::getenv("LUMIVOX_TERMINAL");
        m_style =
            style && std::strcmp(style, "blocks") == 0 ? CellStyle::HalfBlocks : CellStyle::Braille;
        keep_terminal();
        struct sigaction resize {};
        resize.sa_handler = on_resize;
        sigemptyset(&resize.sa_mask);
        sigaction(SIGWINCH, &resize, nullptr);
    }

    ~TerminalHost() override {
        if (m_fb) stop_graphics();
        end_text();
        give_back_terminal();
    }

    bool start_graphics(graphics::Framebuffer& fb) override {
        if (m_mode == Mode::Text) m_text.suspend();
        std::fflush(stdout);
        enter_raw_mode();
        write_all(kGraphicsEnter);
        remember_screen_mode(kGraphicsEnter, kGraphicsLeave);
        m_fb = &fb;
        m_mode = Mode::Graphics;
        m_pointer_known = false;
        repaint_picture();
        present();
        return true;
    }

    void stop_graphics() override {
        if (!m_fb) return;
        m_fb = nullptr;
        if (m_cells && !m_console_turn) {
            enter_text_mode();
        } else {
            // The console again, for commands, shells and messages.
            enter_console_mode();
        }
    }

    bool start_text(textui::CellScreen& cells, std::string& problem) override {
        if (m_cells) return true;
        if (!isatty(STDOUT_FILENO)) {
            problem = "The text screen needs a terminal on standard output.";
            return false;
        }
        // Raw mode is taken first, so that ncurses' idea of the shell's modes is not what the
        // user had: that is kept apart and given back on every way out.
        enter_raw_mode();
        if (!m_text.start(problem)) {
            give_back_terminal();
            return false;
        }
        m_cells = &cells;
        if (m_fb) {
            m_text.suspend();
        } else {
            write_all(LUMIVOX_MOUSE_ON);
            remember_screen_mode(kTextEnter, kTextLeave);
            m_mode = Mode::Text;
            m_text.resume();
        }
        present();
        return true;
    }

    void end_text() override {
        if (!m_cells) return;
        m_cells = nullptr;
        m_text.stop();
        if (m_mode == Mode::Text) {
            write_all(LUMIVOX_MOUSE_OFF);
            enter_console_mode();
        }
    }

    bool text_on() const override { return m_cells != nullptr && !m_console_turn; }

    void begin_console() override {
        if (m_console_turn) return;
        m_console_turn = true;
        if (m_mode != Mode::Text) return;
        present();
        m_text.suspend();
        enter_console_mode();
    }

    void end_console() override {
        if (!m_console_turn) return;
        m_console_turn = false;
        if (m_mode != Mode::Console || !m_cells) return;
        // The text screen as it was: ncurses takes its modes and its screen up again and
        // draws every cell.
        give_back_terminal();
        m_console_raw = false;
        m_text.resume();
        m_mode = Mode::Text;
        m_pointer_known = false;
        present();
        write_all(LUMIVOX_MOUSE_ON);
        remember_screen_mode(kTextEnter, kTextLeave);
    }

    void present() override {
        if (take_continued()) repaint();
        if (m_mode == Mode::Graphics) present_picture();
        if (m_mode == Mode::Text)
            m_text.present(*m_cells, textui::cursor_visible(), textui::cursor_row(),
                           textui::cursor_column());
    }

    void pump(bool waiting) override {
        present();
        // A wait for input sleeps until input comes: only timed waits (idle) follow the tick,
        // so a program at rest on a slide or a menu does not wake 18.2 times a second.
        read_input(waiting ? -1 : 0);
        present();
    }

    void pump_until_tick() override {
        present();
        read_input(bios::virtual_clock() ? -1 : bios::milliseconds_to_next_tick());
        present();
    }

    void pump_for(int milliseconds) override {
        present();
        read_input(milliseconds);
        present();
    }

    void idle() override {
        present();
        read_input(bios::milliseconds_to_next_tick());
    }

    bool input_ended() const override { return m_reader.ended(); }

    bool has_pointer() const override { return true; }

    void begin_child() override {
        present();
        std::fflush(stdout);
        m_before_child = m_mode;
        if (m_mode == Mode::Text) m_text.suspend();
        give_back_terminal();
        m_mode = Mode::Child;
    }

    void end_child() override {
        if (m_mode != Mode::Child) return;
        m_mode = m_before_child;
        if (m_mode == Mode::Console) {
            enter_console_mode();
            return;
        }
        resume_screen_mode();
        if (m_mode == Mode::Graphics) {
            enter_raw_mode();
            remember_screen_mode(kGraphicsEnter, kGraphicsLeave);
        }
        repaint();
        present();
    }

    void tell_way_out(bool shown) override {
        if (shown == m_way_out) return;
        m_way_out = shown;
        // Gone again: the row it covered is drawn afresh.
        if (!shown) {
            write_all("\x1b[0;40m\x1b[2J");
            repaint_picture();
        }
        present();
    }

    void tell_trouble(const std::string& line) override {
        const bool gone = line.empty() && !m_trouble.empty();
        m_trouble = line;
        // Gone again: the row it covered is drawn afresh.
        if (gone) {
            write_all("\x1b[0;40m\x1b[2J");
            repaint_picture();
        }
        present();
        if (!m_trouble.empty()) write_status_row(m_trouble);
    }

  private:
    void enter_console_mode() {
        give_back_terminal();
        remember_screen_mode("", "");
        m_mode = Mode::Console;
        m_console_raw = false;
    }

    void enter_text_mode() {
        write_all(kGraphicsLeave);
        m_text.resume();
        m_mode = Mode::Text;
        m_pointer_known = false;
        present();
        write_all(LUMIVOX_MOUSE_ON);
        remember_screen_mode(kTextEnter, kTextLeave);
    }

    void repaint() {
        if (m_mode == Mode::Graphics) {
            write_all("\x1b[0;40m\x1b[2J");
            repaint_picture();
        }
        if (m_mode == Mode::Text) {
            m_text.suspend();
            m_text.resume();
        }
    }

    void repaint_picture() {
        m_previous.clear();
        m_shown = ~uint64_t{0};
    }

    void present_picture() {
        if (!m_fb) return;
        if (g_resized) {
            g_resized = 0;
            repaint_picture();
            write_all("\x1b[0;40m\x1b[2J");
        }
        if (m_fb->generation == m_shown) return;
        m_shown = m_fb->generation;
        m_area = current_area();
        m_picture.compose(*m_fb, m_area, m_style);
        write_all(m_picture.changes_since(m_previous));
        m_previous = m_picture.cells();
        if (m_way_out) write_way_out();
        if (!m_trouble.empty()) write_status_row(m_trouble);
    }

    // The terminal's last row, over the picture's, in reverse video.
    void write_way_out() { write_status_row(kWayOut); }

    void write_status_row(const std::string& text) {
        if (m_mode != Mode::Graphics) return;
        winsize ws{};
        int rows = 24;
        if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0) rows = ws.ws_row;
        write_all("\x1b[" + std::to_string(rows) + ";1H\x1b[0;7m" + text + "\x1b[0m");
    }

    void read_input(int timeout) {
        if (m_mode != Mode::Child) enter_raw_if_console();
        m_reader.read(timeout, on_mouse, this);
        // An input that ends because the terminal went away is a loss, whichever of the end of
        // input and the hang-up comes first.
        if (m_reader.ended() && terminal_gone()) end_as_terminal_lost();
    }

    // Keys of the console programs come unechoed, as they are typed.
    void enter_raw_if_console() {
        if (m_mode != Mode::Console || m_console_raw) return;
        enter_console_raw_mode();
        m_console_raw = true;
    }

    PictureArea current_area() const {
        winsize ws{};
        int columns = 80, rows = 24;
        if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
            columns = ws.ws_col;
            rows = ws.ws_row;
        }
        return picture_area(columns, rows, m_style);
    }

    static void on_mouse(const bios::TerminalEvent& e, void* context) {
        auto* self = static_cast<TerminalHost*>(context);
        // The first report after a mode change places the pointer: the terminal said nothing of
        // where it was before.
        auto report = self->m_pointer_known ? mouse::pointer_moved : mouse::pointer_placed;
        if (self->m_mode == Mode::Graphics && self->m_fb) {
            int x, y;
            TerminalPicture::cell_to_pixel(*self->m_fb, self->m_area, self->m_style, e.column,
                                           e.row, x, y);
            report(x, y);
        } else if (self->m_mode == Mode::Text) {
            // Reports are of terminal cells; the screen may stand centred or a row up.
            report(e.column - self->m_text.origin_column(), e.row - self->m_text.origin_row());
        } else {
            return;
        }
        self->m_pointer_known = true;
        if (e.button & 32) return; // motion
        int button = e.button & 3;
        if (button == 0 || button == 2) mouse::button_changed(button == 0 ? 0 : 1, e.pressed);
    }

    Mode m_mode = Mode::Console;
    Mode m_before_child = Mode::Console;
    bool m_pointer_known = false;
    bool m_console_raw = false;
    bool m_way_out = false;
    std::string m_trouble;
    bool m_console_turn = false;
    bios::ConsoleReader m_reader;
    CursesText m_text;
    textui::CellScreen* m_cells = nullptr;
    CellStyle m_style;
    graphics::Framebuffer* m_fb = nullptr;
    PictureArea m_area;
    TerminalPicture m_picture;
    std::vector<Cell> m_previous;
    uint64_t m_shown = 0;
};

} // namespace

std::unique_ptr<Host> make_terminal_host() {
    return std::make_unique<TerminalHost>();
}

} // namespace platform::backends
