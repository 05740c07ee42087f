// A mouse driver in software: button counters and positions kept as the DOS driver kept them.
#include "platform/mouse/mouse_driver.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/bios/keyboard.h"
#include "platform/host/host.h"

namespace platform::mouse {

namespace {

struct ButtonCounts {
    bool down = false;
    uint16_t presses = 0;
    uint16_t releases = 0;
    int press_x = 0, press_y = 0;
    int release_x = 0, release_y = 0;
};

struct DriverState {
    int x = 0;
    int y = 0;
    int cursor_level = -1; // shown when 0, as the driver counts shows and hides
    ButtonCounts buttons[2];
};

DriverState g;

// Positions are pixels while graphics are on, and cells of the 80 x 25 text screen otherwise.
int g_max_x = 79;
int g_max_y = 24;
uint32_t g_placements = 0;

bool driver_installed() {
    const char* mouse = std::getenv("LUMIVOX_MOUSE");
    if (mouse && std::strcmp(mouse, "none") == 0) return false;
    return host().has_pointer();
}

int max_x() {
    return g_max_x;
}
int max_y() {
    return g_max_y;
}

uint16_t button_mask() {
    return static_cast<uint16_t>((g.buttons[0].down ? 1 : 0) | (g.buttons[1].down ? 2 : 0));
}

void set_cursor_level(int level) {
    bool was = g.cursor_level >= 0;
    g.cursor_level = std::min(level, 0);
    bool now = g.cursor_level >= 0;
    if (was != now) host().show_pointer(now);
}

} // namespace

void pointer_moved(int x, int y) {
    g.x = std::clamp(x, 0, max_x());
    g.y = std::clamp(y, 0, max_y());
}

void button_changed(int button, bool down) {
    if (button < 0 || button > 1) return;
    ButtonCounts& b = g.buttons[button];
    // Every report counts, even one that repeats the state: a terminal may lose the release
    // of a click (while a command had the terminal), and the next press must not be lost too.
    b.down = down;
    if (down) {
        ++b.presses;
        b.press_x = g.x;
        b.press_y = g.y;
    } else {
        ++b.releases;
        b.release_x = g.x;
        b.release_y = g.y;
    }
}

void wait_for_input() {
    bios::wait_for_input();
}

void pointer_placed(int x, int y) {
    pointer_moved(x, y);
    ++g_placements;
}

bool button_events_pending() {
    for (const ButtonCounts& b : g.buttons)
        if (b.presses || b.releases) return true;
    return false;
}

uint32_t placements() {
    return g_placements;
}

void set_screen_limits(int max_x, int max_y) {
    g_max_x = std::max(max_x, 0);
    g_max_y = std::max(max_y, 0);
    // A change of face puts the pointer in another space (pixels, cells): where it stands now
    // was not reached by moving it, so no reader may take the jump for a movement.
    pointer_placed(g.x, g.y);
}

void buttons_held(int mask) {
    // Only the state is corrected: a press or release that was never seen is not invented.
    g.buttons[0].down = mask & 1;
    g.buttons[1].down = mask & 2;
}

void clear_button_counters() {
    for (ButtonCounts& b : g.buttons)
        b.presses = b.releases = 0;
}

void mouse_interrupt(Registers& r) {
    switch (r.ax) {
    case 0:
        if (!driver_installed()) {
            r.ax = 0;
            return;
        }
        g.buttons[0] = g.buttons[1] = ButtonCounts{};
        pointer_placed(max_x() / 2, max_y() / 2);
        set_cursor_level(-1);
        r.ax = 0xFFFF;
        r.bx = 2;
        return;
    case 1:
        set_cursor_level(g.cursor_level + 1);
        return;
    case 2:
        set_cursor_level(g.cursor_level - 1);
        return;
    case 3:
        r.bx = button_mask();
        r.cx = static_cast<uint16_t>(g.x);
        r.dx = static_cast<uint16_t>(g.y);
        return;
    case 4:
        pointer_moved(static_cast<int16_t>(r.cx), static_cast<int16_t>(r.dx));
        host().warp_pointer(g.x, g.y);
        return;
    case 5:
    case 6: {
        ButtonCounts& b = g.buttons[r.bx == 1 ? 1 : 0];
        bool presses = r.ax == 5;
        r.ax = button_mask();
        r.bx = presses ? b.presses : b.releases;
        r.cx = static_cast<uint16_t>(presses ? b.press_x : b.release_x);
        r.dx = static_cast<uint16_t>(presses ? b.press_y : b.release_y);
        (presses ? b.presses : b.releases) = 0;
        return;
    }
    default:
        return;
    }
}

} // namespace platform::mouse
