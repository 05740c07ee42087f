// The one host of the program.
#include "platform/host/host.h"

#include <csignal>
#include <cstdio>

namespace platform {

void Host::tell_trouble(const std::string& line) {
    if (line.empty()) return;
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", line.c_str());
}

namespace {

// What library code meets when no program installed a host (fuzzers, benchmarks): drawing
// works in memory, and no input will ever come.
class DetachedHost : public Host {
  public:
    bool start_graphics(graphics::Framebuffer&) override { return true; }
    void stop_graphics() override {}
    bool start_text(textui::CellScreen&, std::string&) override { return m_text = true; }
    void end_text() override { m_text = false; }
    bool text_on() const override { return m_text; }
    void present() override {}
    void pump(bool) override {}
    void idle() override {}
    bool input_ended() const override { return true; }
    bool has_pointer() const override { return false; }
    void begin_child() override {}
    void end_child() override {}

  private:
    bool m_text = false;
};

std::unique_ptr<Host>& installed() {
    static std::unique_ptr<Host> h;
    return h;
}

// Caught rather than ignored: an ignored signal would stay ignored in the commands a kiosk
// runs, which their users may still want to interrupt.
void swallow(int) {}

} // namespace

void lock_for_kiosk() {
    struct sigaction a {};
    a.sa_handler = swallow;
    sigemptyset(&a.sa_mask);
    for (int s : {SIGINT, SIGQUIT, SIGTSTP})
        sigaction(s, &a, nullptr);
    host().enter_kiosk();
}

Host& host() {
    std::unique_ptr<Host>& h = installed();
    if (!h) h = std::make_unique<DetachedHost>();
    return *h;
}

ConsoleTurn::ConsoleTurn() {
    host().begin_console();
}

ConsoleTurn::~ConsoleTurn() {
    host().end_console();
}

void install_host(std::unique_ptr<Host> host) {
    std::unique_ptr<Host>& h = installed();
    h.reset();
    h = std::move(host);
}

} // namespace platform
