// The queue of BIOS key codes between the input sources and the programs.
#include "keyboard.h"

#include "console_input.h"

#include <deque>

namespace platform::bios {

namespace {
std::deque<uint16_t> g_queue;
InputSource* g_source = nullptr;
} // namespace

void set_input_source(InputSource* source) {
    g_source = source;
}

InputSource& input_source() {
    return g_source ? *g_source : console_input();
}

void push_key(uint16_t code) {
    g_queue.push_back(code);
}

bool key_waiting() {
    if (g_queue.empty()) input_source().pump(false);
    return !g_queue.empty();
}

uint16_t read_key_code() {
    while (g_queue.empty()) {
        InputSource& source = input_source();
        if (source.ended()) return 0;
        source.pump(true);
    }
    uint16_t code = g_queue.front();
    g_queue.pop_front();
    return code;
}

void drop_keys() {
    g_queue.clear();
}

} // namespace platform::bios
