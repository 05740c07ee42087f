// A handler for a signal, set with sigaction and never over an ignored signal.
#include "platform/backends/signal_catching.h"

#include <csignal>

namespace platform::backends {

void catch_signal(int signal_number, void (*handler)(int)) {
    struct sigaction now {
    }, old{};
    now.sa_handler = handler;
    sigemptyset(&now.sa_mask);
    sigaction(signal_number, &now, &old);
    if (old.sa_handler == SIG_IGN) sigaction(signal_number, &old, nullptr);
}

} // namespace platform::backends
