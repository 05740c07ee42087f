// Shows in a terminal: the alternate screen while graphics are on, the terminal as it was in
// text mode, only changed cells sent, redrawn on resize.
#include "terminal_display.h"

#include "terminal_picture.h"

#include <bios/console_input.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mouse/mouse_driver.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace platform::graphics {

namespace {

// Draws the framebuffer as terminal cells and turns terminal mouse reports into mouse driver
// calls. start() switches the terminal over and forces a full draw; after that present() composes
// a picture only when the framebuffer's generation has changed, and sends the difference from the
// cells sent before. pump() and idle() both go through present(), so they also pick up a resize.
// Signal and mouse callbacks carry no object, hence the globals g_resized and g_active.
constexpr const char* kEnter =
    "\x1b[?1049h\x1b[?25l\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1006h\x1b[0;40m\x1b[2J";
// Undoes kEnter in reverse order, leaving the alternate screen last so that the other resets
// happen before the old screen returns.
constexpr const char* kLeave =
    "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l\x1b[0m\x1b[?25h\x1b[?1049l";

// The handler does nothing but set this flag, as little else is allowed in a signal handler;
// present() does the redrawing.
volatile sig_atomic_t g_resized = 0;

void on_resize(int) {
    g_resized = 1;
}

void write_all(const std::string& bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    // write may take only part of the bytes, so the loop goes on from where it stopped.
    while (left > 0) {
        ssize_t n = write(STDOUT_FILENO, p, left);
        if (n <= 0) return;
        p += n;
        left -= static_cast<size_t>(n);
    }
}

class TerminalDisplay;
TerminalDisplay* g_active = nullptr;

class TerminalDisplay : public Display {
  public:
    TerminalDisplay() {
        const char* style = std::getenv("LUMIVOX_TERMINAL");
        m_style =
            style && std::strcmp(style, "blocks") == 0 ? CellStyle::HalfBlocks : CellStyle::Braille;
        std::signal(SIGWINCH, on_resize);
    }

    bool start(Framebuffer& fb) override {
        // write_all bypasses stdio, so text still buffered there must go out before the screen is
        // switched.
        std::fflush(stdout);
        bios::enter_raw_mode();
        write_all(kEnter);
        bios::set_terminal_reset(kLeave);
        bios::set_mouse_listener(on_mouse);
        m_fb = &fb;
        g_active = this;
        // No previous cells and an impossible generation make the present() below draw everything.
        m_previous.clear();
        m_shown = ~uint64_t{0};
        present();
        return true;
    }

    void stop() override {
        m_fb = nullptr;
        g_active = nullptr;
        bios::set_mouse_listener(nullptr);
        // Gives the terminal back as it was, for commands, shells and messages.
        bios::restore_console();
    }

    void present() override {
        if (!m_fb) return;
        if (g_resized) {
            // Cleared before the redraw, so a resize that arrives during it sets the flag again
            // and is handled by the next present().
            g_resized = 0;
            m_previous.clear();
            m_shown = ~uint64_t{0};
            write_all("\x1b[0;40m\x1b[2J");
        }
        if (m_fb->generation == m_shown) return;
        m_shown = m_fb->generation;
        // Kept in a member because on_mouse needs the same area to map cells back to pixels.
        m_area = current_area();
        m_picture.compose(*m_fb, m_area, m_style);
        write_all(m_picture.changes_since(m_previous));
        m_previous = m_picture.cells();
    }

    bool has_pointer() const override { return true; }

    void pump(bool waiting) override {
        present();
        bios::console_input().pump(waiting);
        present();
    }

    void idle() override { present(); }

    bool ended() const override { return bios::console_input().ended(); }

  private:
    PictureArea current_area() const {
        winsize ws{};
        int columns = 80, rows = 24;
        // When output is no terminal, or it reports a zero size, 80 by 24 stands.
        if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
            columns = ws.ws_col;
            rows = ws.ws_row;
        }
        return picture_area(columns, rows, m_style);
    }

    static void on_mouse(const bios::TerminalEvent& e) {
        if (!g_active || !g_active->m_fb) return;
        int x, y;
        TerminalPicture::cell_to_pixel(*g_active->m_fb, g_active->m_area, g_active->m_style,
                                       e.column, e.row, x, y);
        mouse::pointer_moved(x, y);
        // Bit 32 marks motion. A value of 34 is a move with button 2 held: the pointer has been
        // moved above, and no button change follows.
        int button = e.button & ~32;
        if (e.button & 32) return; // motion
        // Terminal buttons 0 and 2 become driver buttons 0 and 1; others are ignored.
        if (button == 0 || button == 2) mouse::button_changed(button == 0 ? 0 : 1, e.pressed);
    }

    CellStyle m_style;
    Framebuffer* m_fb = nullptr;
    PictureArea m_area;
    TerminalPicture m_picture;
    std::vector<Cell> m_previous;
    uint64_t m_shown = 0;
};

} // namespace

std::unique_ptr<Display> make_terminal_display() {
    return std::make_unique<TerminalDisplay>();
}

} // namespace platform::graphics
