// Ending signals noted by their handlers and acted on where the program can safely act.
#include "platform/backends/ending_signals.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <unistd.h>

#include "platform/backends/signal_catching.h"
#include "platform/backends/terminal_state.h"
#include "platform/bios/keyboard.h"
#include "platform/dos/own_executable.h"
#include "platform/dos/temporary_files.h"
#include "platform/host/host.h"

namespace platform {

namespace {

volatile sig_atomic_t g_interrupted = 0;
volatile sig_atomic_t g_ending = 0;
void (*g_before_end)(int) = nullptr;
volatile sig_atomic_t g_wake_descriptor = -1;

void wake() {
    if (const int fd = g_wake_descriptor; fd >= 0) {
        const char byte = 1;
        // A full pipe already holds a wake-up.
        [[maybe_unused]] ssize_t written = write(fd, &byte, 1);
    }
}

void note_interrupt(int) {
    g_interrupted = 1;
    wake();
}

// The one handler that ends a program at once: only calls a handler may make (the terminal's
// modes, unlink of fixed paths), then the default action, which takes effect once this returns
// and the signal is no longer blocked.
void end_now(int signal_number) {
    backends::give_back_terminal();
    dos::remove_temporaries_now();
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

void note_ending(int signal_number) {
    if (g_ending) {
        // Asked twice: whatever keeps the program from acting on the first, it ends now.
        end_now(signal_number);
        return;
    }
    g_ending = signal_number;
    wake();
}

} // namespace

void end_at_once_on_signals() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXFSZ})
        backends::catch_signal(s, end_now);
}

void hold_ending_signals(void (*before_end)(int signal), bool interrupt_as_key) {
    g_before_end = before_end;
    bios::set_input_watch(act_on_held_signals);
    std::signal(SIGXFSZ, SIG_IGN);
    if (interrupt_as_key) backends::catch_signal(SIGINT, note_interrupt);
    for (int s : {SIGTERM, SIGHUP})
        backends::catch_signal(s, note_ending);
}

void wake_on_held_signals(int descriptor) {
    g_wake_descriptor = descriptor;
}

void before_unasked_end() {
    if (g_before_end) g_before_end(SIGHUP);
}

void act_on_held_signals() {
    if (g_interrupted) {
        g_interrupted = 0;
        bios::push_key(kInterruptKey);
    }
    if (int s = g_ending) {
        // The hang-up of a terminal that is gone is no request to end but a loss, said as such.
        if (s == SIGHUP && backends::terminal_gone()) end_as_terminal_lost();
        if (g_before_end) g_before_end(s);
        end_by_signal(s);
    }
}

void end_as_terminal_lost() {
    // Exit status when the terminal goes away under the program, as when a display does.
    constexpr int kTerminalLostStatus = 1;
    before_unasked_end();
    backends::give_back_terminal();
    dos::remove_temporaries_now();
    const std::string path = dos::own_executable_path();
    std::fprintf(stderr, "%s: the terminal was lost; ending\n",
                 path.substr(path.find_last_of('/') + 1).c_str());
    std::fflush(stderr);
    // Not exit(): its handlers would write to the terminal that is gone.
    _exit(kTerminalLostStatus);
}

void end_by_signal(int signal_number) {
    install_host(nullptr);
    backends::give_back_terminal();
    dos::remove_temporaries_now();
    std::signal(signal_number, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal_number);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    std::raise(signal_number);
    // A signal whose default is not to end (none of those held) still ends the program.
    std::_Exit(128 + signal_number);
}

void end_as_interrupted() {
    end_by_signal(SIGINT);
}

} // namespace platform
