// The SDL2 window: shown while graphics are on, hidden in text mode, scaled with letterboxing.
#include "window_display.h"

#include "sdl_keys.h"

#include <SDL.h>
#include <bios/console_input.h>
#include <bios/keyboard.h>
#include <csignal>
#include <mouse/mouse_driver.h>
#include <vector>

namespace platform::graphics {

namespace {

// The picture always fills a 4:3 area, as on a PC monitor, whatever the adapter's pixel size.
constexpr int kLogicalWidth = 640;
constexpr int kLogicalHeight = 480;

class WindowDisplay : public Display {
  public:
    // The texture goes before its renderer, because destroying a renderer also frees its textures.
    // SDL_Quit pairs with the SDL_Init in make_window_display() and must come last.
    ~WindowDisplay() override {
        if (m_texture) SDL_DestroyTexture(m_texture);
        if (m_renderer) SDL_DestroyRenderer(m_renderer);
        if (m_window) SDL_DestroyWindow(m_window);
        SDL_Quit();
    }

    // The window and renderer are made on the first start and reused by later ones. Returns false
    // when a window, renderer or texture cannot be created.
    bool start(Framebuffer& fb) override {
        if (!m_window && !create()) return false;
        // A texture's size is fixed, so a graphics mode with other dimensions needs a new one;
        // present() relies on the two sizes matching.
        if (m_texture && (m_texture_w != fb.width || m_texture_h != fb.height)) {
            SDL_DestroyTexture(m_texture);
            m_texture = nullptr;
        }
        if (!m_texture) {
            m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_STREAMING, fb.width, fb.height);
            if (!m_texture) return false;
            m_texture_w = fb.width;
            m_texture_h = fb.height;
        }
        m_fb = &fb;
        // No real generation is expected to have this value, so the present() below draws even if
        // the framebuffer has not changed.
        m_shown_generation = ~uint64_t{0};
        SDL_ShowWindow(m_window);
        SDL_RaiseWindow(m_window);
        present();
        return true;
    }

    void stop() override {
        // A null m_fb is what marks text mode: present() and idle() then do nothing, and pump()
        // reads the console.
        m_fb = nullptr;
        if (m_window) SDL_HideWindow(m_window);
        // pump() no longer touches SDL in text mode, so pending window events are gathered here
        // once after the hide.
        SDL_PumpEvents();
    }

    void present() override {
        if (!m_fb || m_fb->generation == m_shown_generation) return;
        m_shown_generation = m_fb->generation;
        m_argb.resize(m_fb->pixels.size());
        // Each index becomes an opaque ARGB value, the format the texture was created with; hence
        // the row pitch of four bytes a pixel further down.
        for (size_t i = 0; i < m_fb->pixels.size(); ++i)
            m_argb[i] = 0xFF000000u | palette_rgb(*m_fb, m_fb->pixels[i]);
        SDL_UpdateTexture(m_texture, nullptr, m_argb.data(), m_fb->width * 4);
        SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
        SDL_RenderClear(m_renderer);
        // With no rectangles given, the whole texture is stretched over the logical 640x480 area,
        // so a 640x350 picture still appears at 4:3.
        SDL_RenderCopy(m_renderer, m_texture, nullptr, nullptr);
        SDL_RenderPresent(m_renderer);
    }

    bool has_pointer() const override { return true; }

    void show_pointer(bool visible) override { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

    void warp_pointer(int x, int y) override {
        if (!m_fb || !m_window) return;
        int w, h;
        SDL_GetWindowSize(m_window, &w, &h);
        // Warping takes window coordinates, so the letterbox is worked out by hand. For a 1000x600
        // window and a 640x350 framebuffer, the area is 800x600 at x 100, and pixel (320, 175)
        // lands at (500, 300).
        SDL_Rect area = picture_area(w, h);
        SDL_WarpMouseInWindow(m_window, area.x + x * area.w / m_fb->width,
                              area.y + y * area.h / m_fb->height);
    }

    void pump(bool waiting) override {
        // In text mode the keyboard belongs to the terminal again.
        if (!m_fb) {
            bios::console_input().pump(waiting);
            return;
        }
        present();
        SDL_Event e;
        // A waiting call blocks for at most about 10 ms and may return without input, so callers
        // that need a key have to call again.
        bool got = waiting ? SDL_WaitEventTimeout(&e, 10) : SDL_PollEvent(&e);
        while (got) {
            handle(e);
            got = SDL_PollEvent(&e);
        }
        // Handled events may have reset m_shown_generation, and this second call redraws without
        // waiting for the next pump.
        present();
    }

    // Empties the event queue during a wait: mouse events are discarded, while key presses still
    // reach the keyboard buffer through handle().
    void idle() override {
        if (!m_fb) return;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            // Input during a wait that looks at none stays unread, except what keeps the window
            // usable.
            if (e.type == SDL_QUIT || e.type == SDL_KEYDOWN || e.type == SDL_WINDOWEVENT) handle(e);
        }
        present();
    }

  private:
    bool create() {
        // Nearest-pixel scaling; SDL reads this hint when a texture is created, so it has to be
        // set before start() makes one.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // Opens at 960x720 and hidden; start() shows it once the texture exists.
        m_window = SDL_CreateWindow("Lumivox", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    kLogicalWidth * 3 / 2, kLogicalHeight * 3 / 2,
                                    SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
        if (!m_window) return false;
        m_renderer = SDL_CreateRenderer(m_window, -1, 0);
        if (!m_renderer) return false;
        // Makes SDL letterbox the output and also convert mouse event positions to this space,
        // which pointer_to() depends on.
        SDL_RenderSetLogicalSize(m_renderer, kLogicalWidth, kLogicalHeight);
        return true;
    }

    static SDL_Rect picture_area(int w, int h) {
        SDL_Rect r;
        // Cross-multiplied to compare the shape with 4:3 in integers. 1000x600 gives 480000 >
        // 384000, so it is too wide: the height stays 600, the width becomes 800, and bars of 100
        // remain on either side.
        if (w * kLogicalHeight > h * kLogicalWidth) {
            r.h = h;
            r.w = h * kLogicalWidth / kLogicalHeight;
        } else {
            r.w = w;
            r.h = w * kLogicalHeight / kLogicalWidth;
        }
        r.x = (w - r.w) / 2;
        r.y = (h - r.h) / 2;
        return r;
    }

    // Mouse coordinates arrive in the renderer's logical 640x480 space.
    void pointer_to(int lx, int ly) {
        // Logical (320, 240) on a 640x350 framebuffer becomes pixel (320, 175). Needs m_fb set,
        // which pump() and idle() check before they call handle().
        mouse::pointer_moved(lx * m_fb->width / kLogicalWidth, ly * m_fb->height / kLogicalHeight);
    }

    void handle(const SDL_Event& e) {
        switch (e.type) {
        case SDL_QUIT:
            // Closing the window ends the program as Ctrl-C would.
            bios::restore_console();
            // Raised only after the console is restored, since the default action of SIGINT ends
            // the process without running destructors.
            std::raise(SIGINT);
            break;
        case SDL_KEYDOWN:
            // Alt+Enter toggles full screen and is not passed on to the program as a key.
            if (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)) {
                bool full = SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
                SDL_SetWindowFullscreen(m_window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                m_shown_generation = ~uint64_t{0};
                break;
            }
            // A code of zero means there is nothing to pass on for this key.
            if (uint16_t code = bios_code_for(e.key.keysym)) bios::push_key(code);
            break;
        case SDL_MOUSEMOTION:
            pointer_to(e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Moves the pointer first, so that the button change is seen at the place of the
            // click.
            pointer_to(e.button.x, e.button.y);
            if (e.button.button == SDL_BUTTON_LEFT || e.button.button == SDL_BUTTON_RIGHT)
                mouse::button_changed(e.button.button == SDL_BUTTON_LEFT ? 0 : 1,
                                      e.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_WINDOWEVENT:
            // A resize or an uncovered window can lose the picture though the framebuffer is
            // unchanged, so any window event forces a redraw.
            m_shown_generation = ~uint64_t{0};
            break;
        default:
            break;
        }
    }

    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
    int m_texture_w = 0;
    int m_texture_h = 0;
    // Not owned; the framebuffer must outlive the time between start() and stop().
    Framebuffer* m_fb = nullptr;
    uint64_t m_shown_generation = 0;
    std::vector<uint32_t> m_argb;
};

} // namespace

std::unique_ptr<Display> make_window_display() {
    // The video system is started before the object exists, as its destructor calls SDL_Quit; the
    // window itself waits for the first start().
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return nullptr;
    return std::make_unique<WindowDisplay>();
}

} // namespace platform::graphics
