// Tick counting and waiting, with a virtual clock so that headless runs never really wait.
#include "platform/bios/ticks.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/bios/keyboard.h"
#include "platform/host/host.h"

namespace platform::bios {

namespace {

int g_mode = -1; // -1 undecided, 0 real, 1 virtual
uint32_t g_virtual = 0;
uint32_t g_virtual_start = 0;
uint64_t g_virtual_passed = 0;
uint64_t g_budget = 0;
uint64_t g_spent = 0;
void (*g_exhausted)() = nullptr;
// The virtual clock's first midnight: 1980-01-01, unless LUMIVOX_CLOCK_START names another.
constexpr int64_t k1980 = 315532800000;
int64_t g_virtual_started_at = -1; // ms since 1970 of LUMIVOX_CLOCK_START; -1: none

// LUMIVOX_CLOCK_START=YYYY-MM-DDTHH:MM[:SS], local time: where the virtual clock starts, for
// runs that must meet a time of day or a day of the week (a schedule's).
void read_virtual_start() {
    const char* text = std::getenv("LUMIVOX_CLOCK_START");
    if (!text || !*text) return;
    tm t{};
    int seconds = 0;
    char end = 0;
    const int n = std::sscanf(text, "%4d-%2d-%2dT%2d:%2d:%2d%c", &t.tm_year, &t.tm_mon, &t.tm_mday,
                              &t.tm_hour, &t.tm_min, &seconds, &end);
    if ((n != 5 && n != 6) || t.tm_hour > 23 || t.tm_min > 59 || seconds > 59) {
        std::fprintf(stderr, "LUMIVOX_CLOCK_START is not YYYY-MM-DDTHH:MM[:SS]: %s\n", text);
        return;
    }
    const int of_day = t.tm_hour * 3600 + t.tm_min * 60 + seconds;
    t.tm_year -= 1900;
    t.tm_mon -= 1;
    t.tm_hour = t.tm_min = 0;
    t.tm_isdst = -1;
    const time_t midnight = std::mktime(&t);
    if (midnight == static_cast<time_t>(-1)) return;
    g_virtual_started_at = (int64_t{midnight} + of_day) * 1000;
    g_virtual = static_cast<uint32_t>(int64_t{of_day} * kTicksPerDay / 86400);
    g_virtual_start = g_virtual;
}

bool is_virtual() {
    if (g_mode < 0) {
        const char* v = std::getenv("LUMIVOX_CLOCK");
        g_mode = v && std::strcmp(v, "virtual") == 0 ? 1 : 0;
        if (g_mode == 1) read_virtual_start();
    }
    return g_mode == 1;
}

double seconds_since_midnight() {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local;
    localtime_r(&ts.tv_sec, &local);
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + ts.tv_nsec / 1e9;
}

uint32_t real_ticks() {
    auto t = static_cast<uint32_t>(seconds_since_midnight() * kTicksPerDay / 86400.0);
    return t % kTicksPerDay;
}

} // namespace

bool virtual_clock() {
    return is_virtual();
}

void use_virtual_clock(bool on, uint32_t start) {
    g_mode = on ? 1 : 0;
    g_virtual = start % kTicksPerDay;
    g_virtual_start = g_virtual;
    g_virtual_passed = 0;
}

int32_t ticks_from(uint32_t earlier, uint32_t later) {
    int64_t d = (int64_t{later} - int64_t{earlier}) % int64_t{kTicksPerDay};
    if (d < 0) d += kTicksPerDay;
    if (d > kTicksPerDay / 2) d -= kTicksPerDay;
    return static_cast<int32_t>(d);
}

uint32_t ticks_after(uint32_t start, uint32_t n) {
    return static_cast<uint32_t>((uint64_t{start} + n) % kTicksPerDay);
}

int64_t wall_clock_milliseconds() {
    if (is_virtual()) {
        if (g_virtual_started_at >= 0)
            return g_virtual_started_at +
                   static_cast<int64_t>(g_virtual_passed * 86400000 / kTicksPerDay);
        uint64_t ticks = g_virtual_start + g_virtual_passed;
        return k1980 + static_cast<int64_t>(ticks * 86400000 / kTicksPerDay);
    }
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return int64_t{ts.tv_sec} * 1000 + ts.tv_nsec / 1000000;
}

uint32_t ticks_now() {
    return is_virtual() ? g_virtual : real_ticks();
}

void advance_virtual_clock(uint32_t ticks) {
    if (!is_virtual()) return;
    g_virtual = static_cast<uint32_t>((uint64_t{g_virtual} + ticks) % kTicksPerDay);
    g_virtual_passed += ticks;
    // A wait of no ticks counts too: a timed control of no delay that leads back to its own
    // slide moves no clock, and a bounded harness must still see it go round.
    g_spent += ticks == 0 ? 1 : ticks;
    if (g_budget > 0 && g_spent > g_budget && g_exhausted) {
        g_budget = 0;
        g_exhausted();
    }
}

void set_virtual_clock_budget(uint64_t ticks, void (*exhausted)()) {
    g_budget = ticks;
    g_spent = 0;
    g_exhausted = exhausted;
}

int milliseconds_to_next_tick() {
    if (is_virtual()) return 0;
    double ticks = seconds_since_midnight() * kTicksPerDay / 86400.0;
    double left =
        (static_cast<double>(static_cast<uint64_t>(ticks)) + 1.0 - ticks) * 86400.0 / kTicksPerDay;
    // Rounded up, so that a wait never ends a moment before the tick and spins on it.
    return static_cast<int>(left * 1000.0) + 1;
}

void wait_ticks(uint32_t n) {
    // Even a wait of no ticks lets the host answer its window and take in keys, so that a show
    // looping on timed controls can still be closed.
    host().pump(false);
    if (is_virtual()) {
        advance_virtual_clock(n);
        return;
    }
    // Count the ticks that pass rather than compare with a target, so that the wait also ends
    // when the count goes back to zero at midnight.
    uint32_t last = ticks_now();
    uint64_t passed = 0;
    while (passed < n) {
        host().idle();
        run_input_watch();
        uint32_t now = ticks_now();
        passed += now >= last ? now - last : now + kTicksPerDay - last;
        last = now;
    }
}

} // namespace platform::bios
