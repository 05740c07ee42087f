// The queue of BIOS key codes between the host's input and the programs.
#include "platform/bios/keyboard.h"

#include <deque>

#include "platform/host/host.h"

namespace platform::bios {

namespace {

std::deque<uint16_t> g_queue;
void (*g_watch)() = nullptr;

// Every look at the input is also where signals held for the program are acted on.
void take_input(bool waiting) {
    host().pump(waiting);
    run_input_watch();
}

} // namespace

void set_input_watch(void (*watch)()) {
    g_watch = watch;
}

void run_input_watch() {
    if (g_watch) g_watch();
}

void push_key(uint16_t code) {
    g_queue.push_back(code);
}

bool key_waiting() {
    if (g_queue.empty()) take_input(false);
    return !g_queue.empty();
}

uint16_t peek_key_code() {
    return key_waiting() ? g_queue.front() : 0;
}

uint16_t read_key_code() {
    while (g_queue.empty()) {
        if (host().input_ended()) return 0;
        take_input(true);
    }
    uint16_t code = g_queue.front();
    g_queue.pop_front();
    return code;
}

void drop_keys() {
    g_queue.clear();
}

void wait_for_input() {
    take_input(true);
}

bool input_ended() {
    return g_queue.empty() && host().input_ended();
}

} // namespace platform::bios
