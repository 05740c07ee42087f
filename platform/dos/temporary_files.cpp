// The list of temporary files, in fixed buffers so that a signal handler can walk it.
#include "platform/dos/temporary_files.h"

#include <atomic>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace platform::dos {

namespace {

constexpr int kSlots = 16;

struct Slot {
    // Of a type that a signal handler can read or write in one piece.
    volatile sig_atomic_t used = 0;
    char path[PATH_MAX] = "";
};

Slot g_slots[kSlots];
bool g_at_exit = false;

void remove_at_exit() {
    remove_temporaries_now();
}

} // namespace

void remove_on_exit(const std::string& path) {
    if (path.size() >= PATH_MAX) return;
    if (!g_at_exit) {
        g_at_exit = true;
        std::atexit(remove_at_exit);
    }
    for (Slot& s : g_slots)
        if (!s.used) {
            std::memcpy(s.path, path.c_str(), path.size() + 1);
            // The whole path before the mark: a handler may read the slot the moment it is set.
            std::atomic_signal_fence(std::memory_order_release);
            s.used = 1;
            return;
        }
}

void keep(const std::string& path) {
    for (Slot& s : g_slots)
        if (s.used && path == s.path) s.used = 0;
}

void remove_temporaries_now() {
    for (Slot& s : g_slots)
        if (s.used) {
            // unlink may be called in a signal handler. Clearing the slot afterwards keeps a later
            // pass from removing a new file of that name.
            unlink(s.path);
            s.used = 0;
        }
}

} // namespace platform::dos
