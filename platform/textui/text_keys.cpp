// Hot keys and pushed keys in front of the BIOS key queue.
#include "text_keys.h"

#include "text_kit.h"

#include <bios/keyboard.h>
#include <deque>

namespace platform::textui {

namespace {
HotKeyTable g_hot_keys;
std::deque<uint16_t> g_pushed;
} // namespace

void bind_hot_key(uint16_t code, HotKeyRoutine routine) { g_hot_keys[code] = routine; }
void unbind_hot_key(uint16_t code) { g_hot_keys.erase(code); }
HotKeyTable save_hot_keys() { return g_hot_keys; }
void restore_hot_keys(const HotKeyTable& table) { g_hot_keys = table; }

uint16_t read_text_key() {
    present_text();
    uint16_t code;
    if (!g_pushed.empty()) {
        code = g_pushed.front();
        g_pushed.pop_front();
    } else {
        code = bios::read_key_code();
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
    return !g_pushed.empty() || bios::key_waiting();
}

void push_key(uint16_t code) { g_pushed.push_back(code); }
void drop_pushed_keys() { g_pushed.clear(); }

} // namespace platform::textui
