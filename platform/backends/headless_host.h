// The headless host: both faces in memory, input from the LUMIVOX_INPUT script, and `snap`
// writing the face in use (graphics as NAME.png, the text screen as NAME.txt).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/bios/input_script.h"
#include "platform/host/host.h"

namespace platform::backends {

class HeadlessHost : public Host {
  public:
    // Takes its script from LUMIVOX_INPUT (none: no input at all).
    HeadlessHost();
    // Takes the given script text instead (tests).
    explicit HeadlessHost(const std::string& script);
    ~HeadlessHost() override;
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    bool start_graphics(graphics::Framebuffer& fb) override;
    void stop_graphics() override;
    bool start_text(textui::CellScreen& cells, std::string& problem) override;
    void end_text() override;
    bool text_on() const override { return m_cells != nullptr; }
    void present() override {}
    void pump(bool waiting) override;
    void idle() override;
    bool has_pointer() const override { return true; }
    void begin_child() override {}
    void end_child() override {}

    bool exhausted() const { return m_next >= m_events.size(); }

    // What happens when the program waits for input that the script no longer has: by default
    // "input script exhausted" and exit status 3; a harness may throw instead.
    void on_exhausted(std::function<void()> action) { m_on_exhausted = std::move(action); }

  private:
    void load(const std::string& text, const std::string& origin);
    void apply(const bios::ScriptEvent& e);
    void snap(const std::string& name);
    void watch_signals();
    void sleep(int64_t milliseconds);

    std::function<void()> m_on_exhausted;
    std::string m_snapshots;
    std::vector<bios::ScriptEvent> m_events;
    size_t m_next = 0;
    graphics::Framebuffer* m_fb = nullptr;
    textui::CellScreen* m_cells = nullptr;
    int m_wake[2] = {-1, -1}; // the held signals' wake-up: their handlers write, sleep polls
};

// Installs a headless host with the given script as the program's host (tests).
void install_headless_host(const std::string& script = std::string());

} // namespace platform::backends
