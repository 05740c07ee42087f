// sd_notify's messages: READY=1, STATUS= and WATCHDOG=1.
#include "fleet/service_notice.h"

#include <cstdlib>
#include <systemd/sd-daemon.h>

#include "platform/bios/ticks.h"

namespace fleet {

namespace bios = platform::bios;

ServiceNotice::ServiceNotice() {
    const char* socket = std::getenv("NOTIFY_SOCKET");
    m_active = socket && *socket;
    uint64_t usec = 0;
    // The leading 0 leaves the watchdog's environment variables in place.
    if (m_active && sd_watchdog_enabled(0, &usec) > 0 && usec > 0) {
        // Half the manager's time, so that a ping late by a slow moment still comes in time.
        const uint64_t ticks = usec / 2 * bios::kTicksPerDay / 86400000000ULL;
        // At least one tick, because an interval of 0 means that no watchdog is kept.
        m_interval = static_cast<uint32_t>(ticks < 1 ? 1 : ticks);
        m_next = bios::ticks_after(bios::ticks_now(), m_interval);
    }
}

void ServiceNotice::tell(const std::string& status) {
    // The first call goes out whatever its text, as it carries READY=1; after that a repeated
    // status is dropped.
    if (!m_active || (m_ready && status == m_status)) return;
    m_status = status;
    const std::string message = (m_ready ? "" : "READY=1\n") + std::string("STATUS=") + status;
    sd_notify(0, message.c_str());
    m_ready = true;
}

std::optional<uint32_t> ServiceNotice::due() const {
    if (!m_interval) return std::nullopt;
    return m_next;
}

void ServiceNotice::serve() {
    if (!m_interval) return;
    const uint32_t now = bios::ticks_now();
    if (bios::ticks_from(m_next, now) < 0) return;
    sd_notify(0, "WATCHDOG=1");
    // Counted from now rather than from the missed tick, so a long delay is followed by one ping,
    // not a burst.
    m_next = bios::ticks_after(now, m_interval);
}

} // namespace fleet
