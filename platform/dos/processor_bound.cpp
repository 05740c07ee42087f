#include "platform/dos/processor_bound.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <sys/time.h>
#include <unistd.h>

namespace platform::dos {

namespace {

// Written by the handler as it stands: nothing in a signal handler may allocate.
char g_message[512];
size_t g_length = 0;

void over_time(int) {
    ssize_t written = write(STDERR_FILENO, g_message, g_length);
    (void)written;
    _exit(1);
}

} // namespace

void end_after_processor_seconds(int seconds, const std::string& message) {
    g_length = std::min(message.size(), sizeof g_message - 1);
    std::memcpy(g_message, message.data(), g_length);
    g_message[g_length++] = '\n';
    struct sigaction action {};
    action.sa_handler = over_time;
    sigemptyset(&action.sa_mask);
    sigaction(SIGPROF, &action, nullptr);
    itimerval bound{};
    bound.it_value.tv_sec = seconds;
    setitimer(ITIMER_PROF, &bound, nullptr);
}

} // namespace platform::dos
