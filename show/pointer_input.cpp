// Pointer input: driver calls, or an arrow of our own moved by the cursor keys.
#include "show/pointer_input.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "platform/bios/bios_data.h"
#include "platform/bios/keyboard.h"
#include "platform/graphics/bgi.h"
#include "platform/mouse/mouse_driver.h"
#include "platform/textui/console_text.h"

namespace show {

namespace {

namespace gfx = platform::graphics;

constexpr int kEmulatedButtonEvent = -9999;
constexpr int kCursorSize = 8; // the square from (x, y) to (x + 8, y + 8)

struct PointerState {
    bool driver = false;
    int16_t x = 0, y = 0;
    int16_t max_x = 0, max_y = 0;
    int16_t step = 13;
    bool left_down = false, right_down = false;
    uint16_t left_presses = 0, left_releases = 0, right_presses = 0, right_releases = 0;
    bool visible = false;
    uint8_t* cursor = nullptr;
    uint8_t* under = nullptr;
};

PointerState g;

void driver_call(uint16_t& ax, uint16_t& bx, uint16_t& cx, uint16_t& dx) {
    platform::mouse::Registers r{ax, bx, cx, dx};
    platform::mouse::mouse_interrupt(r);
    ax = r.ax;
    bx = r.bx;
    cx = r.cx;
    dx = r.dx;
}

uint16_t driver_function(uint16_t function, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    uint16_t ax = function;
    driver_call(ax, bx, cx, dx);
    return ax;
}

void draw_arrow(int x, int y) {
    gfx::line(x + 1, y + 1, x + 7, y + 7);
    gfx::line(x + 2, y + 1, x + 7, y + 6);
    gfx::line(x + 1, y + 2, x + 6, y + 7);
    gfx::line(x + 2, y + 1, x + 2, y + 5);
    gfx::line(x + 1, y + 1, x + 1, y + 5);
    gfx::line(x + 1, y + 1, x + 5, y + 1);
    gfx::line(x + 1, y + 2, x + 5, y + 2);
}

void put_cursor() {
    if (g.cursor) gfx::put_image(g.x, g.y, g.cursor, gfx::XorPut);
}

void emulated_show() {
    if (g.visible) return;
    put_cursor();
    g.visible = true;
}

void emulated_hide() {
    if (!g.visible) return;
    put_cursor();
    g.visible = false;
}

int16_t clamp_to(int value, int16_t max) {
    return static_cast<int16_t>(std::clamp(value, 0, static_cast<int>(max)));
}

// Reads one key while an emulated button is queried; the result is -9999 for a button event
// that the query answers, 0 for a key it used, or the code of a key it read and dropped.
int emulated_key(int16_t button) {
    if (!platform::bios::key_waiting()) {
        // Nothing to do until a key comes: the wait sleeps until one does.
        platform::bios::wait_for_input();
        if (!platform::bios::key_waiting()) return 0;
    }
    uint16_t code = platform::bios::read_key_code();
    int key = (code & 0xFF) != 0 ? (code & 0xFF) : (code & 0xFF00);
    emulated_hide();
    int x = g.x, y = g.y;
    int result = 0;
    switch (key) {
    case 0x2B:
        g.step = static_cast<int16_t>(g.step < 25 ? g.step + 6 : 31);
        break;
    case 0x2D:
        g.step = static_cast<int16_t>(g.step <= 7 ? 1 : g.step - 6);
        break;
    case 0x4700:
        x -= g.step;
        y -= g.step;
        break;
    case 0x4800:
        y -= g.step;
        break;
    case 0x4900:
        y -= g.step;
        x += g.step;
        break;
    case 0x4B00:
        x -= g.step;
        break;
    case 0x4D00:
        x += g.step;
        break;
    case 0x4F00:
        y += g.step;
        x -= g.step;
        break;
    case 0x5000:
        y += g.step;
        break;
    case 0x5100:
        y += g.step;
        x += g.step;
        break;
    case 0x5200:
        g.left_down = !g.left_down;
        if (button == kLeftButton || button == kEitherButton)
            result = kEmulatedButtonEvent;
        else
            ++(g.left_down ? g.left_presses : g.left_releases);
        break;
    case 0x5300:
        g.right_down = !g.right_down;
        if (button == kRightButton || button == kEitherButton)
            result = kEmulatedButtonEvent;
        else
            ++(g.right_down ? g.right_presses : g.right_releases);
        break;
    default:
        result = key;
        break;
    }
    g.x = clamp_to(x, g.max_x);
    g.y = clamp_to(y, g.max_y);
    // The cursor comes back after every key, whether it was shown before or not.
    emulated_show();
    return result;
}

bool emulated_query(int16_t button, uint16_t& left_count, uint16_t& right_count) {
    if ((button == kLeftButton || button == kEitherButton) && left_count > 0) {
        --left_count;
        return true;
    }
    if ((button == kRightButton || button == kEitherButton) && right_count > 0) {
        --right_count;
        return true;
    }
    return emulated_key(button) < 0;
}

bool wide_screen_halved() {
    // The DOS driver's quirk of 320-wide modes; a screen of any size counts its own pixels.
    return gfx::get_max_x() == 319 && !gfx::framebuffer().square_pixels;
}

// The driver answers a button query with the position of the last press (release) as well.
bool driver_query(uint16_t function, int16_t button, int16_t& x, int16_t& y, bool wait = true) {
    auto ask = [&](uint16_t b) {
        uint16_t ax = function, bx = b, cx = 0, dx = 0;
        driver_call(ax, bx, cx, dx);
        if (bx == 0) return false;
        x = static_cast<int16_t>(cx);
        y = static_cast<int16_t>(dx);
        if (wide_screen_halved()) x = static_cast<int16_t>(x / 2);
        return true;
    };
    auto answer = [&] {
        if (button == kLeftButton) return ask(0);
        if (button == kRightButton) return ask(1);
        return ask(0) || ask(1);
    };
    // A button query is what a program polls while it waits for the user: what already came
    // in (a click during a timed wait, a drag read in one piece) is answered at once, and only
    // then does the query sleep until more input comes (unless its caller waits itself).
    if (answer()) return true;
    if (!wait) return false;
    platform::mouse::wait_for_input();
    return answer();
}

bool button_query(uint16_t function, int16_t button, int16_t& x, int16_t& y) {
    if (g.driver) return driver_query(function, button, x, y);
    bool happened = function == 5 ? emulated_query(button, g.left_presses, g.right_presses)
                                  : emulated_query(button, g.left_releases, g.right_releases);
    // The emulation's presses happen where the arrow stands.
    x = g.x;
    y = g.y;
    return happened;
}

} // namespace

bool mouse_driver_present() {
    return g.driver;
}

bool mouse_init() {
    if ((driver_function(0) & 0xFF) != 0) {
        g.driver = true;
        if (gfx::get_graph_mode() == 0) {
            platform::bios::write_video_mode_byte(6);
            driver_function(0);
        }
        mouse_set_position(static_cast<int16_t>(gfx::get_max_x() / 2),
                           static_cast<int16_t>(gfx::get_max_y() / 2));
        mouse_show();
        return true;
    }
    g.driver = false;
    g.x = g.y = 0;
    g.max_x = static_cast<int16_t>(gfx::get_max_x());
    g.max_y = static_cast<int16_t>(gfx::get_max_y());
    g.left_down = g.right_down = false;
    g.left_presses = g.left_releases = g.right_presses = g.right_releases = 0;
    size_t size = gfx::image_size(0, 0, kCursorSize, kCursorSize);
    delete[] g.cursor;
    delete[] g.under;
    g.cursor = new (std::nothrow) uint8_t[size];
    g.under = new (std::nothrow) uint8_t[size];
    if (!g.cursor || !g.under) {
        // The emulation goes on without a visible cursor rather than use missing buffers.
        delete[] g.cursor;
        delete[] g.under;
        g.cursor = g.under = nullptr;
        gfx::close_graph();
        platform::textui::console_write("Not enough memory for mouse emulation.\n");
        return false;
    }
    gfx::get_image(g.x, g.y, g.x + kCursorSize, g.y + kCursorSize, g.under);
    gfx::set_line_style(gfx::SolidLine, 0, gfx::kNormalWidth);
    gfx::set_fill_style(gfx::kSolidFill, 0);
    gfx::bar(g.x, g.y, g.x + kCursorSize, g.y + kCursorSize);
    gfx::set_color(gfx::get_max_color());
    draw_arrow(g.x, g.y);
    gfx::get_image(g.x, g.y, g.x + kCursorSize, g.y + kCursorSize, g.cursor);
    gfx::put_image(g.x, g.y, g.under, gfx::CopyPut);
    return false;
}

void mouse_show() {
    if (g.driver)
        driver_function(1);
    else
        emulated_show();
}

void mouse_hide() {
    if (g.driver)
        driver_function(2);
    else
        emulated_hide();
}

void mouse_get_position(int16_t& x, int16_t& y) {
    if (!g.driver) {
        x = g.x;
        y = g.y;
        return;
    }
    uint16_t ax = 3, bx = 0, cx = 0, dx = 0;
    driver_call(ax, bx, cx, dx);
    x = static_cast<int16_t>(cx);
    y = static_cast<int16_t>(dx);
    if (wide_screen_halved()) x = static_cast<int16_t>(x / 2);
}

void mouse_set_position(int16_t x, int16_t y) {
    if (g.driver) {
        int16_t sent = wide_screen_halved() ? static_cast<int16_t>(x * 2) : x;
        driver_function(4, 0, static_cast<uint16_t>(sent), static_cast<uint16_t>(y));
        return;
    }
    emulated_hide();
    g.x = x;
    g.y = y;
    emulated_show();
}

bool mouse_pressed(int16_t button) {
    int16_t x, y;
    return button_query(5, button, x, y);
}

bool mouse_released(int16_t button) {
    int16_t x, y;
    return button_query(6, button, x, y);
}

bool mouse_pressed(int16_t button, int16_t& x, int16_t& y) {
    return button_query(5, button, x, y);
}

bool mouse_released(int16_t button, int16_t& x, int16_t& y) {
    return button_query(6, button, x, y);
}

bool mouse_press_taken(int16_t button, int16_t& x, int16_t& y) {
    if (g.driver) return driver_query(5, button, x, y, false);
    // The emulation waits only when no key is there: with one, it reads that key and no more.
    bool counted = button == kRightButton ? g.right_presses > 0 : g.left_presses > 0;
    if (!counted && !platform::bios::key_waiting()) return false;
    return button_query(5, button, x, y);
}

void draw_box_outline(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    gfx::line(x1, y1, x2, y1);
    gfx::line(x2, y1, x2, y2);
    gfx::line(x1, y1, x1, y2);
    gfx::line(x1, y2, x2, y2);
}

} // namespace show
