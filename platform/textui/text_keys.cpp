// Hot keys and pushed keys in front of the BIOS key queue.
#include "platform/textui/text_keys.h"

#include <deque>

#include "platform/bios/bios_keys.h"
#include "platform/bios/keyboard.h"
#include "platform/mouse/mouse_driver.h"
#include "platform/textui/text_kit.h"
#include "platform/textui/text_mouse.h"

namespace platform::textui {

namespace {
HotKeyTable g_hot_keys;
std::deque<uint16_t> g_pushed;
} // namespace

void bind_hot_key(uint16_t code, HotKeyRoutine routine) {
    g_hot_keys[code] = routine;
}
void unbind_hot_key(uint16_t code) {
    g_hot_keys.erase(code);
}
HotKeyTable save_hot_keys() {
    return g_hot_keys;
}
void restore_hot_keys(const HotKeyTable& table) {
    g_hot_keys = table;
}

namespace {

// With the mouse fully on, each cell the pointer moves is a cursor key, as the kit did it.
bool movement_keys() {
    if (mouse_support() != MouseSupport::PointerAndKeys) return false;
    int rows = 0, columns = 0;
    if (!take_pointer_movement(rows, columns)) return false;
    // A click made at the end of the movement is about where the pointer is now: the way there
    // is not replayed as keys, which would move the bar away before the click is read.
    if (mouse::button_events_pending()) return false;
    for (; rows < 0; ++rows)
        g_pushed.push_back(bios::kUp);
    for (; rows > 0; --rows)
        g_pushed.push_back(bios::kDown);
    for (; columns < 0; ++columns)
        g_pushed.push_back(bios::kLeft);
    for (; columns > 0; --columns)
        g_pushed.push_back(bios::kRight);
    return true;
}

} // namespace

uint16_t read_text_key() {
    present_text();
    uint16_t code = 0;
    for (;;) {
        // A pushed key is given as it is: it was pushed by a hot key's routine (or stands for
        // the pointer's movement), and running it through the table again would let that
        // routine, or another, take it a second time.
        if (!g_pushed.empty()) {
            code = g_pushed.front();
            g_pushed.pop_front();
            return code;
        }
        if (mouse_support() != MouseSupport::PointerAndKeys) {
            code = bios::read_key_code();
            break;
        }
        if (bios::key_waiting()) {
            code = bios::read_key_code();
            break;
        }
        if (movement_keys()) continue;
        if (bios::input_ended()) return 0;
        bios::wait_for_input();
    }
    auto hot = g_hot_keys.find(code);
    if (code != 0 && hot != g_hot_keys.end() && hot->second) {
        hot->second();
        return 0;
    }
    return code;
}

bool text_key_waiting() {
    present_text();
    if (!g_pushed.empty() || bios::key_waiting()) return true;
    return movement_keys();
}

void push_key(uint16_t code) {
    g_pushed.push_back(code);
}
void drop_pushed_keys() {
    g_pushed.clear();
}

} // namespace platform::textui
