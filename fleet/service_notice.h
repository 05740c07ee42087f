// The service manager told how the player is: ready once its first slide shows, alive at the
// watchdog's interval while it waits, and what it shows on its status line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace fleet {

class ServiceNotice {
  public:
    // Takes the manager's socket (NOTIFY_SOCKET) and watchdog (WATCHDOG_USEC) from the
    // environment; without a socket every call does nothing.
    ServiceNotice();

    // True when a service manager listens.
    bool active() const { return m_active; }

    // The status line, when it changed; the first call also says the player is ready.
    void tell(const std::string& status);

    // The tick by which the watchdog must hear from the player again; none without one.
    std::optional<uint32_t> due() const;

    // Pings the watchdog when half its time has passed since the last ping.
    void serve();

  private:
    bool m_active = false;
    bool m_ready = false;
    std::string m_status;
    uint32_t m_interval = 0; // ticks between pings; 0: no watchdog
    uint32_t m_next = 0;
};

} // namespace fleet
