// The fleet side of the player: the service manager's notices, the screenshot on SIGUSR1, the
// schedule of shows and the MQTT channel, behind the show runner's Fleet.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "fleet/mqtt_channel.h"
#include "fleet/service_notice.h"
#include "fleet/show_schedule.h"
#include "show/fleet.h"

namespace fleet {

// What the player's command line asks of the fleet side; empty texts: not asked.
struct FleetOptions {
    std::string screenshot_path; // written on SIGUSR1
    std::string schedule_path;
    std::string mqtt_url;
    std::string mqtt_auth_path;
    std::string device; // empty: the host's name
};

class KioskFleet : public show::Fleet {
  public:
    // The fleet asked for, when any part of it is (options, or a service manager listening);
    // null when none is, or, with the reason in `problem`, when a setting is wrong (a schedule's
    // mistake by its line number, an unreadable login file).
    static std::unique_ptr<KioskFleet> start(const FleetOptions& options, std::string& problem);
    ~KioskFleet() override;

    // The show to play now: the schedule's for this moment, else `named` (the command line's,
    // or the one playing).
    std::string show_to_play(const std::string& named) const;

    // True once, after the show ended because the fleet asked for another (the schedule's next
    // show, or the same one read again).
    bool take_switch();

    // The show ends for good: the channel says so and leaves the broker.
    void finish();

    std::optional<uint32_t> due() const override;
    show::FleetCommand serve(bool between_visits) override;
    void heard(const show::VisitRecord& record) override;
    void trouble(const std::string& what) override;

  private:
    KioskFleet() = default;
    std::string status_json(bool online) const;
    std::string status_line() const;
    void status_changed();
    void take_screenshot_request();
    show::FleetCommand command(const std::string& text);
    const ScheduleLine* scheduled_now() const;

    FleetOptions m_options;
    ServiceNotice m_notice;
    std::optional<Schedule> m_schedule;
    const ScheduleLine* m_scheduled = nullptr; // the line that matched when the show started
    std::string m_playing;                     // the show's name as loaded
    std::unique_ptr<MqttChannel> m_channel;
    bool m_switch_handed = false;
    // What the status tells.
    std::string m_device;
    std::string m_version;
    int m_slide = -1;
    std::string m_slide_name;
    int64_t m_up_since = 0;
    int64_t m_last_visit = -1;
    int m_visits_today = 0;
    int m_visit_day = -1;
    bool m_in_visit = false;
    int64_t m_errors = 0;
    std::string m_last_error;
    uint32_t m_status_at = 0; // the tick the next minute's status is due
};

} // namespace fleet
