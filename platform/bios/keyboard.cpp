// The queue of BIOS key codes between the host's input and the programs.
#include "platform/bios/keyboard.h"

#include <deque>

#include "platform/bios/ticks.h"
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

void wait_for_input_until(uint32_t deadline) {
    if (virtual_clock()) {
        host().pump(true);
        return;
    }
    int32_t left = ticks_from(ticks_now(), deadline);
    if (left <= 0) {
        host().pump(false);
        return;
    }
    // Rounded up, so that the wait does not end a moment before the deadline and spin on it.
    host().pump_for(static_cast<int>((int64_t{left} * 86400000 + kTicksPerDay - 1) / kTicksPerDay));
}

void wait_for_input_or_tick() {
    host().pump_until_tick();
}

bool input_ended() {
    return g_queue.empty() && host().input_ended();
}

} // namespace platform::bios
