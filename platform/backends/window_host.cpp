// The SDL2 window: created at the first face, kept until the end, so that a button released
// while a child program runs still reaches it and no click is lost.
#include "platform/backends/window_host.h"

#include <SDL.h>
#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <memory>
#include <pthread.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/backends/cp437_glyphs.h"
#include "platform/backends/ending_signals.h"
#include "platform/backends/picture_scaling.h"
#include "platform/backends/sdl_keys.h"
#include "platform/backends/sdl_library.h"
#include "platform/backends/sharp_picture.h"
#include "platform/backends/terminal_state.h"
#include "platform/bios/console_input.h"
#include "platform/bios/keyboard.h"
#include "platform/bios/ticks.h"
#include "platform/dos/own_executable.h"
#include "platform/dos/temporary_files.h"
#include "platform/graphics/drawn_vectors.h"
#include "platform/graphics/framebuffer.h"
#include "platform/mouse/mouse_driver.h"
#include "platform/textui/cell_screen.h"
#include "platform/textui/windows.h"

namespace platform::backends {

namespace {

// The text screen, and the DOS adapters' pictures, fill a 4:3 area, as on a PC monitor, whatever
// the adapter's pixel size; a screen of square pixels is shown in its own shape.
constexpr int kLogicalWidth = 640;
constexpr int kLogicalHeight = 480;
constexpr int kTextWidth = textui::kColumns * kGlyphWidth;
constexpr int kTextHeight = textui::kRows * kGlyphHeight;

// The title while a show without an Exit control of its own is on its first screen.
constexpr const char* kWayOutTitle = "Lumivox - Ctrl+C or closing the window ends the show";

// The CP437 text shown while a child program has the terminal.
constexpr const char* kChildLine = "A program is running in the terminal.";

enum class Mode { Console, Text, Graphics, Child };

// What the text picture in the window was last drawn from.
struct TextShown {
    const textui::CellScreen* cells = nullptr;
    uint64_t generation = ~uint64_t{0};
    Mode mode = Mode::Console;
    bool cursor = false;
    int row = -1, column = -1;
    bool child_line = false;
    bool operator==(const TextShown&) const = default;
};

// SDL waits again when a signal interrupts its wait, so a held SIGTERM would wait for the next
// key or click. The handlers write a byte to this pipe instead; a thread asleep on it pushes an
// event, which ends the wait, and the program then acts on the signal.
class SignalWaker {
  public:
    SignalWaker() {
        if (pipe2(m_pipe, O_CLOEXEC) != 0) {
            m_pipe[0] = m_pipe[1] = -1;
            return;
        }
        fcntl(m_pipe[1], F_SETFL, O_NONBLOCK);
        // The thread takes no signal: they stay with the program's own thread.
        sigset_t all, before;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, &before);
        m_thread = std::thread([fd = m_pipe[0]] {
            char byte;
            for (;;) {
                const ssize_t n = read(fd, &byte, 1);
                if (n < 0 && errno == EINTR) continue;
                if (n != 1) return;
                SDL_Event e{};
                e.type = SDL_USEREVENT;
                sdl().PushEvent(&e);
            }
        });
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
        wake_on_held_signals(m_pipe[1]);
    }

    ~SignalWaker() {
        if (m_pipe[1] < 0) return;
        wake_on_held_signals(-1);
        close(m_pipe[1]); // the thread's read ends
        m_thread.join();
        close(m_pipe[0]);
    }

    SignalWaker(const SignalWaker&) = delete;
    SignalWaker& operator=(const SignalWaker&) = delete;

  private:
    int m_pipe[2];
    std::thread m_thread;
};

class WindowHost : public Host {
  public:
    WindowHost() : m_waker(std::make_unique<SignalWaker>()) {
        keep_terminal();
        const char* sharp = std::getenv("LUMIVOX_SHARP");
        m_sharp = sharp && *sharp && std::string(sharp) != "0";
    }

    void draw_sharp(bool on) override {
        m_sharp = on;
        if (m_fb) graphics::keep_drawn_vectors(on);
        refresh();
    }

    ~WindowHost() override {
        m_waker.reset();
        for (SDL_Texture* t : {m_picture, m_text, m_reduced})
            if (t) sdl().DestroyTexture(t);
        if (m_renderer) sdl().DestroyRenderer(m_renderer);
        if (m_window) sdl().DestroyWindow(m_window);
        sdl().Quit();
    }

    bool display_size(int& width, int& height) const override {
        SDL_DisplayMode desktop;
        if (sdl().GetDesktopDisplayMode(0, &desktop) != 0 || desktop.w < 1 || desktop.h < 1)
            return false;
        width = desktop.w;
        height = desktop.h;
        return true;
    }

    bool start_graphics(graphics::Framebuffer& fb) override {
        if (!m_window && !create(&fb)) return false;
        if (m_picture && (m_picture_w != fb.width || m_picture_h != fb.height)) {
            sdl().DestroyTexture(m_picture);
            m_picture = nullptr;
        }
        if (!m_picture) {
            m_picture = sdl().CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888,
                                            SDL_TEXTUREACCESS_STREAMING, fb.width, fb.height);
            if (!m_picture) return false;
            m_picture_w = fb.width;
            m_picture_h = fb.height;
        }
        m_fb = &fb;
        graphics::keep_drawn_vectors(m_sharp);
        switch_to(Mode::Graphics);
        return true;
    }

    void stop_graphics() override {
        if (!m_fb) return;
        m_fb = nullptr;
        switch_to(m_cells && !m_console_turn ? Mode::Text : Mode::Console);
    }

    bool start_text(textui::CellScreen& cells, std::string& problem) override {
        if (!m_window && !create()) {
            problem = std::string("No window can be opened: ") + sdl().GetError();
            return false;
        }
        m_cells = &cells;
        if (!m_fb) switch_to(Mode::Text);
        return true;
    }

    void end_text() override {
        m_cells = nullptr;
        if (m_mode == Mode::Text) switch_to(Mode::Console);
    }

    bool text_on() const override { return m_cells != nullptr && !m_console_turn; }

    // The console's turn: the window says that the terminal has the program's attention, from
    // the command to its pause, and keys come from either.
    void begin_console() override {
        m_console_turn = true;
        if (m_mode == Mode::Text) switch_to(Mode::Console);
        refresh();
        present();
    }

    void end_console() override {
        m_console_turn = false;
        if (m_mode == Mode::Console && m_cells) switch_to(Mode::Text);
        refresh();
        present();
    }

    bool serve_during_child(int milliseconds) override {
        if (!m_window) return false;
        if (milliseconds <= 0) return true;
        SDL_Event e;
        bool got = sdl().WaitEventTimeout(&e, milliseconds);
        while (got) {
            handle(e);
            got = sdl().PollEvent(&e);
        }
        present();
        return true;
    }

    void present() override {
        if (!m_window) return;
        if (m_mode == Mode::Graphics) present_picture();
        if (m_mode == Mode::Text || m_mode == Mode::Child || m_mode == Mode::Console)
            present_text();
    }

    void pump(bool waiting) override { take_input(waiting ? wait_milliseconds() : 0); }

    void pump_for(int milliseconds) override {
        const int timeout = wait_milliseconds(); // -1: nothing else to wake for
        take_input(timeout >= 0 && timeout < milliseconds ? timeout : milliseconds);
    }

    void pump_until_tick() override {
        take_input(bios::virtual_clock() ? 50 : bios::milliseconds_to_next_tick());
    }

    void enter_kiosk() override {
        m_kiosk = true;
        if (m_window) sdl().SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }

    // Takes in what arrives within the timeout (-1: waits until something does, 0: only what
    // is there).
    void take_input(int timeout) {
        // Clicks taken in now are input come: no wait for more.
        if (take_in_faceless_buttons()) timeout = 0;
        present();
        if (m_window) {
            SDL_Event e;
            bool got = timeout != 0 ? sdl().WaitEventTimeout(&e, timeout) : sdl().PollEvent(&e);
            while (got) {
                handle(e);
                got = sdl().PollEvent(&e);
            }
        }
        // Before the first face, and between faces, the program reads its terminal too.
        if (m_mode == Mode::Console) {
            if (!m_console_raw) {
                enter_console_raw_mode();
                m_console_raw = true;
            }
            m_console.read(m_window ? 0 : timeout, nullptr, nullptr);
        }
        present();
    }

    void idle() override {
        if (!m_window) {
            sdl().Delay(static_cast<Uint32>(bios::milliseconds_to_next_tick()));
            return;
        }
        const bool clicked = take_in_faceless_buttons();
        present();
        SDL_Event e;
        bool got = clicked ? sdl().PollEvent(&e)
                           : sdl().WaitEventTimeout(&e, bios::milliseconds_to_next_tick());
        while (got) {
            // Input during a timed wait is taken in, not thrown away: a click stays counted
            // for the driver, keys stay in the queue.
            handle(e);
            got = sdl().PollEvent(&e);
        }
        present();
    }

    bool input_ended() const override { return !m_window && m_console.ended(); }

    bool has_pointer() const override { return true; }

    void show_pointer(bool visible) override {
        sdl().ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    }

    void warp_pointer(int x, int y) override {
        if (!m_fb || !m_window) return;
        int w, h;
        sdl().GetWindowSize(m_window, &w, &h);
        SDL_Rect area = picture_area(w, h);
        sdl().WarpMouseInWindow(m_window, area.x + x * area.w / m_fb->width,
                                area.y + y * area.h / m_fb->height);
    }

    void begin_child() override {
        std::fflush(stdout);
        m_before_child = m_mode;
        switch_to(Mode::Child);
        give_back_terminal();
        m_console_raw = false;
    }

    void end_child() override {
        if (m_mode != Mode::Child) return;
        switch_to(m_before_child);
        // What happened in the window meanwhile (a button's release) is taken in now, and the
        // buttons are brought up to date with what the system says they are.
        sdl().PumpEvents();
        SDL_Event e;
        while (sdl().PollEvent(&e))
            handle(e);
        if (m_window) {
            Uint32 held = sdl().GetMouseState(nullptr, nullptr);
            mouse::buttons_held((held & SDL_BUTTON_LMASK ? 1 : 0) |
                                (held & SDL_BUTTON_RMASK ? 2 : 0));
        }
    }

    void tell_way_out(bool shown) override {
        if (m_window) sdl().SetWindowTitle(m_window, shown ? kWayOutTitle : "Lumivox");
    }

  private:
    // How long a wait for input sleeps (-1: until input comes). Only timed waits (idle) follow
    // the tick, so a program at rest does not wake 18.2 times a second. Between faces the
    // terminal is read too, and SDL cannot wait on it: that wait still ends at the tick.
    int wait_milliseconds() const {
        if (m_window && m_mode == Mode::Console) return bios::milliseconds_to_next_tick();
        return bios::virtual_clock() ? 50 : -1;
    }

    // The window opens for the first face: a picture in its own shape gets a window of that
    // shape, as large as three quarters of the desktop allow.
    bool create(const graphics::Framebuffer* first = nullptr) {
        sdl().SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN;
        int width = kLogicalWidth * 3 / 2, height = kLogicalHeight * 3 / 2;
        // A kiosk's window is made the screen's size and full screen from the start: without a
        // window manager nobody would resize it later, while SDL drew for the screen's size.
        SDL_DisplayMode desktop;
        const bool known = sdl().GetDesktopDisplayMode(0, &desktop) == 0;
        if (m_kiosk && known) {
            flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_FULLSCREEN_DESKTOP;
            width = desktop.w;
            height = desktop.h;
        } else if (first && first->square_pixels) {
            const int64_t room_w = known ? desktop.w * 3 / 4 : width;
            const int64_t room_h = known ? desktop.h * 3 / 4 : height;
            const int64_t w = first->width, h = first->height;
            width = static_cast<int>(
                std::max<int64_t>(1, w * room_h > h * room_w ? room_w : w * room_h / h));
            height = static_cast<int>(
                std::max<int64_t>(1, w * room_h > h * room_w ? h * room_w / w : room_h));
        }
        m_window = sdl().CreateWindow("Lumivox", m_kiosk ? 0 : SDL_WINDOWPOS_CENTERED,
                                      m_kiosk ? 0 : SDL_WINDOWPOS_CENTERED, width, height, flags);
        if (!m_window) return false;
        m_renderer = sdl().CreateRenderer(m_window, -1, 0);
        if (!m_renderer) return false;
        sdl().RenderSetLogicalSize(m_renderer, kLogicalWidth, kLogicalHeight);
        m_text = sdl().CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, kTextWidth, kTextHeight);
        if (!m_text) return false;
        sdl().ShowWindow(m_window);
        sdl().RaiseWindow(m_window);
        return true;
    }

    void switch_to(Mode mode) {
        if (mode != Mode::Console && m_mode == Mode::Console && m_console_raw) {
            give_back_terminal();
            m_console_raw = false;
        }
        m_mode = mode;
        set_logical_size();
        m_pointer_known = false;
        refresh();
        present();
    }

    void present_picture() {
        if (!m_fb || m_fb->generation == m_shown_picture) return;
        m_shown_picture = m_fb->generation;
        m_argb.resize(m_fb->pixels.size());
        for (size_t i = 0; i < m_fb->pixels.size(); ++i)
            m_argb[i] = 0xFF000000u | graphics::palette_rgb(*m_fb, m_fb->pixels[i]);
        const SDL_Rect area = shown_area();
        const graphics::DrawnVectors& vectors = graphics::drawn_vectors();
        // Sharp: the slide's lines drawn again at the window's own pixels, where the screen
        // holds nothing but lines and polygons. Scaled down by the renderer, every other line
        // of pixels would be skipped: a window smaller than the picture is given the picture
        // reduced to its own pixels instead.
        const bool sharp = m_sharp && vectors.complete;
        if (sharp || area.w < m_fb->width || area.h < m_fb->height) {
            if (!reduced_texture(area.w, area.h)) return;
            std::vector<uint32_t> small;
            if (sharp) {
                std::array<uint32_t, 256> colours;
                for (int i = 0; i < 256; ++i)
                    colours[static_cast<size_t>(i)] =
                        0xFF000000u | graphics::palette_rgb(*m_fb, static_cast<uint8_t>(i));
                small = sharp_picture(vectors, colours, m_fb->width, m_fb->height, area.w, area.h);
            } else {
                const uint32_t black = 0xFF000000u | graphics::palette_rgb(*m_fb, 0);
                small = reduce_picture(m_argb, m_fb->width, m_fb->height, area.w, area.h, black);
            }
            sdl().UpdateTexture(m_reduced, nullptr, small.data(), area.w * 4);
            // Pixel for pixel: without the logical size for this one copy, so the renderer's own
            // rounding cannot stretch it by a row. The logical size is back before any event
            // is read, which the renderer maps through it.
            sdl().RenderSetLogicalSize(m_renderer, 0, 0);
            sdl().SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
            sdl().RenderClear(m_renderer);
            sdl().RenderCopy(m_renderer, m_reduced, nullptr, &area);
            sdl().RenderPresent(m_renderer);
            set_logical_size();
            return;
        }
        sdl().UpdateTexture(m_picture, nullptr, m_argb.data(), m_fb->width * 4);
        show(m_picture);
    }

    // The window's pixels that the picture fills, letterboxed at its shape.
    SDL_Rect shown_area() const {
        int w = 0, h = 0;
        if (sdl().GetRendererOutputSize(m_renderer, &w, &h) != 0)
            return {0, 0, logical_width(), logical_height()};
        SDL_Rect r = picture_area(w, h);
        if (r.w < 1) r.w = 1;
        if (r.h < 1) r.h = 1;
        return r;
    }

    bool reduced_texture(int w, int h) {
        if (m_reduced && m_reduced_w == w && m_reduced_h == h) return true;
        if (m_reduced) sdl().DestroyTexture(m_reduced);
        m_reduced = sdl().CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888,
                                        SDL_TEXTUREACCESS_STREAMING, w, h);
        m_reduced_w = w;
        m_reduced_h = h;
        return m_reduced != nullptr;
    }

    // The text screen: the cells in use, a line of its own while a child runs, or a black
    // screen in the console's turns.
    void present_text() {
        static textui::CellScreen blank;
        const textui::CellScreen* cells = m_cells ? m_cells : &blank;
        bool cursor = m_mode == Mode::Text && textui::cursor_visible();
        const bool child_line =
            m_mode == Mode::Child || (m_mode == Mode::Console && m_console_turn);
        TextShown state{cells,     cells->generation,    m_mode,
                        cursor,    textui::cursor_row(), textui::cursor_column(),
                        child_line};
        if (state == m_shown_text) return;
        m_shown_text = state;
        m_argb.assign(static_cast<size_t>(kTextWidth) * kTextHeight, 0xFF000000u);
        if (child_line) {
            textui::CellScreen line;
            for (int c = 0; kChildLine[c]; ++c)
                line.put(12, 20 + c, static_cast<uint8_t>(kChildLine[c]), 0x0F);
            draw_cells(line, false);
        } else if (m_mode != Mode::Console) {
            draw_cells(*cells, cursor);
        }
        sdl().UpdateTexture(m_text, nullptr, m_argb.data(), kTextWidth * 4);
        show(m_text);
    }

    void draw_cells(const textui::CellScreen& cells, bool cursor) {
        for (int r = 0; r < textui::kRows; ++r)
            for (int c = 0; c < textui::kColumns; ++c) {
                textui::TextCell cell = cells.at(r, c);
                uint32_t fg = 0xFF000000u | graphics::ega_rgb(cell.attribute & 0x0F);
                uint32_t bg = 0xFF000000u | graphics::ega_rgb((cell.attribute >> 4) & 0x0F);
                const Glyph16& g = cp437_glyph(cell.character);
                bool under = cursor && r == textui::cursor_row() && c == textui::cursor_column();
                for (int y = 0; y < kGlyphHeight; ++y) {
                    uint8_t bits = g[static_cast<size_t>(y)];
                    if (under && y >= kGlyphHeight - 2) bits = 0xFF;
                    uint32_t* row = &m_argb[static_cast<size_t>(r * kGlyphHeight + y) * kTextWidth +
                                            static_cast<size_t>(c * kGlyphWidth)];
                    for (int x = 0; x < kGlyphWidth; ++x)
                        row[x] = bits & (0x80 >> x) ? fg : bg;
                }
            }
    }

    void show(SDL_Texture* texture) {
        sdl().SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
        sdl().RenderClear(m_renderer);
        sdl().RenderCopy(m_renderer, texture, nullptr, nullptr);
        sdl().RenderPresent(m_renderer);
    }

    // The size the renderer maps the window onto, and events back from: the picture's shape
    // in graphics mode, 640 x 480 otherwise.
    bool own_shape() const { return m_mode == Mode::Graphics && m_fb && m_fb->square_pixels; }
    int logical_width() const { return own_shape() ? m_fb->width : kLogicalWidth; }
    int logical_height() const { return own_shape() ? m_fb->height : kLogicalHeight; }
    void set_logical_size() {
        if (m_renderer) sdl().RenderSetLogicalSize(m_renderer, logical_width(), logical_height());
    }

    SDL_Rect picture_area(int w, int h) const {
        const int64_t lw = logical_width(), lh = logical_height();
        SDL_Rect r;
        if (w * lh > h * lw) {
            r.h = h;
            r.w = static_cast<int>(h * lw / lh);
        } else {
            r.w = w;
            r.h = static_cast<int>(w * lh / lw);
        }
        r.x = (w - r.w) / 2;
        r.y = (h - r.h) / 2;
        return r;
    }

    // Mouse coordinates arrive in the renderer's logical space: pixels of the picture in
    // graphics mode, cells of the text screen otherwise.
    // The first position after the pointer entered the window, or the face changed, is a
    // placement: it was not moved there.
    void pointer_to(int lx, int ly) {
        auto report = m_pointer_known ? mouse::pointer_moved : mouse::pointer_placed;
        if (m_mode == Mode::Graphics && m_fb)
            report(lx * m_fb->width / logical_width(), ly * m_fb->height / logical_height());
        else if (m_mode == Mode::Text)
            report(lx * textui::kColumns / kLogicalWidth, ly * textui::kRows / kLogicalHeight);
        else
            return;
        m_pointer_known = true;
    }

    void handle(const SDL_Event& e) {
        switch (e.type) {
        case SDL_QUIT:
            // A kiosk's window is closed only by its attendant's keys or the service manager.
            if (m_kiosk) break;
            // Closing the window ends the program as Ctrl-C would.
            give_back_terminal();
            std::raise(SIGINT);
            break;
        case SDL_KEYDOWN:
            // Ctrl+C in the window is Ctrl-C, as in the terminal it was started from; in a
            // kiosk it is a key like any other, which ends nothing.
            if (e.key.keysym.sym == SDLK_c && (e.key.keysym.mod & KMOD_CTRL) &&
                !(e.key.keysym.mod & (KMOD_ALT | KMOD_SHIFT)) && m_mode != Mode::Child &&
                !m_kiosk) {
                give_back_terminal();
                std::raise(SIGINT);
                break;
            }
            if (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)) {
                bool full = sdl().GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
                sdl().SetWindowFullscreen(m_window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                refresh();
                break;
            }
            if (m_mode == Mode::Child) break;
            if (uint16_t code = bios_code_for(e.key.keysym)) bios::push_key(code);
            break;
        case SDL_MOUSEMOTION:
            pointer_to(e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.button != SDL_BUTTON_LEFT && e.button.button != SDL_BUTTON_RIGHT) {
                pointer_to(e.button.x, e.button.y);
                break;
            }
            const FacelessButton b{e.button.button == SDL_BUTTON_LEFT ? 0 : 1,
                                   e.type == SDL_MOUSEBUTTONDOWN, e.button.x, e.button.y};
            if (!has_face()) {
                if (m_faceless_buttons.size() < kFacelessButtonsKept)
                    m_faceless_buttons.push_back(b);
                break;
            }
            pointer_to(b.x, b.y);
            mouse::button_changed(b.button, b.down);
            break;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_ENTER) m_pointer_known = false;
            refresh();
            break;
        default:
            break;
        }
    }

    void refresh() {
        m_shown_picture = ~uint64_t{0};
        m_shown_text = TextShown{};
    }

    bool has_face() const { return (m_mode == Mode::Graphics && m_fb) || m_mode == Mode::Text; }

    // A click on the window while it shows no face (a command has the terminal) counts where it
    // was made on the face that comes back, once the program looks at its input there: the
    // mouse's limits are the face's by then. True when there were any.
    bool take_in_faceless_buttons() {
        if (m_faceless_buttons.empty() || !has_face()) return false;
        for (const FacelessButton& b : m_faceless_buttons) {
            pointer_to(b.x, b.y);
            mouse::button_changed(b.button, b.down);
        }
        m_faceless_buttons.clear();
        return true;
    }

    // A button's press or release, in the window's logical pixels.
    struct FacelessButton {
        int button;
        bool down;
        int x, y;
    };
    // More than any person clicks while a command runs; past it, presses are not kept.
    static constexpr size_t kFacelessButtonsKept = 64;
    std::vector<FacelessButton> m_faceless_buttons;
    std::unique_ptr<SignalWaker> m_waker;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_picture = nullptr;
    SDL_Texture* m_text = nullptr;
    bool m_sharp = false;             // lines drawn at the window's resolution (LUMIVOX_SHARP)
    SDL_Texture* m_reduced = nullptr; // the picture at the window's size when that is smaller
    int m_reduced_w = 0, m_reduced_h = 0;
    int m_picture_w = 0;
    int m_picture_h = 0;
    Mode m_mode = Mode::Console;
    Mode m_before_child = Mode::Console;
    bool m_console_raw = false;
    bool m_console_turn = false;
    bool m_pointer_known = false;
    bool m_kiosk = false;
    bios::ConsoleReader m_console;
    graphics::Framebuffer* m_fb = nullptr;
    textui::CellScreen* m_cells = nullptr;
    uint64_t m_shown_picture = 0;
    TextShown m_shown_text;
    std::vector<uint32_t> m_argb;
};

// The running program's name, for its last message.
std::string program_name() {
    std::string path = dos::own_executable_path();
    return path.substr(path.find_last_of('/') + 1);
}

// Exit status when the display goes away under the program.
constexpr int kDisplayLostStatus = 1;

// Xlib's own handler for a lost connection calls exit(), whose exit handlers call SDL again on
// the dead connection, and SDL then loops on it at full speed for ever. This one does what the
// ways out of the program do (the terminal back, the temporary files removed) and ends at once,
// without the exit handlers. Xlib ends the program itself if it returns, so it never does.
int display_lost(void*) {
    // What would be lost with the program is kept first, as on a hang-up (the designer's changes).
    before_unasked_end();
    give_back_terminal();
    dos::remove_temporaries_now();
    std::fflush(stdout);
    const char* display = std::getenv("DISPLAY");
    std::fprintf(stderr, "%s: the connection to the display %s was lost; ending\n",
                 program_name().c_str(), display && *display ? display : "(unnamed)");
    _exit(kDisplayLostStatus);
}

// SDL has loaded libX11 by the time its video starts on X; on Wayland there is nothing to do.
void end_when_display_lost() {
    void* x11 = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!x11) return;
    using IoErrorHandler = int (*)(void*);
    auto set_handler =
        reinterpret_cast<IoErrorHandler (*)(IoErrorHandler)>(::dlsym(x11, "XSetIOErrorHandler"));
    if (set_handler) set_handler(display_lost);
    ::dlclose(x11);
}

} // namespace

std::unique_ptr<Host> make_window_host() {
    std::string problem;
    if (!load_sdl(problem)) {
        std::fprintf(stderr, "No window: SDL2 cannot be loaded (%s)\n", problem.c_str());
        return nullptr;
    }
    // SDL must not install its own signal handlers: they would turn Ctrl-C and SIGTERM into
    // quit events that nobody reads, and the program could then never be ended.
    sdl().SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (sdl().Init(SDL_INIT_VIDEO) != 0) return nullptr;
    end_when_display_lost();
    return std::make_unique<WindowHost>();
}

} // namespace platform::backends
