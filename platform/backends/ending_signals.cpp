// Ending signals noted by their handlers and acted on where the program can safely act.
#include "platform/backends/ending_signals.h"

#include <csignal>
#include <cstdlib>
#include <initializer_list>
#include <unistd.h>

#include "platform/backends/signal_catching.h"
#include "platform/backends/terminal_state.h"
#include "platform/bios/keyboard.h"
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

void note_ending(int signal_number) {
    if (g_ending) {
        // Asked twice: whatever keeps the program from acting on the first, it ends now.
        backends::give_back_terminal();
        dos::remove_temporaries_now();
        std::signal(signal_number, SIG_DFL);
        std::raise(signal_number);
        return;
    }
    g_ending = signal_number;
    wake();
}

} // namespace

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
        if (g_before_end) g_before_end(s);
        end_by_signal(s);
    }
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
