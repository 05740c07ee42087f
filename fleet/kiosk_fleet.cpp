// The fleet side's parts answered in turn at each look at the input, and the status they tell.
#include "fleet/kiosk_fleet.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "core/replacing_file.h"
#include "platform/backends/signal_catching.h"
#include "platform/bios/ticks.h"
#include "platform/graphics/bgi.h"
#include "platform/graphics/png_writer.h"

namespace fleet {

namespace {

namespace bios = platform::bios;
namespace gfx = platform::graphics;
using show::FleetCommand;
using show::VisitEvent;

// The status goes out every minute besides each change, so a dashboard sees a screen alive.
constexpr uint32_t kStatusTicks = 1092;
// How soon a command or a screenshot asked for is answered at the latest: the window's wait is
// not ended by a signal or by the channel's thread, so the show looks this often.
constexpr uint32_t kCommandTicks = 9;
// A schedule is looked at about once a second: its times are whole minutes.
constexpr uint32_t kScheduleTicks = 18;
// Only the one-line status cuts the version to this length; the JSON status carries it whole.
constexpr size_t kShortVersion = 12;

// Set by the signal handler and cleared by serve(), so several signals between two looks make one
// picture. A handler may do little more than write a flag of this type, so the picture itself is
// left to the main loop.
volatile std::sig_atomic_t g_screenshot_asked = 0;

void ask_for_screenshot(int) {
    g_screenshot_asked = 1;
}

std::string host_name() {
    // The last byte stays zero, so a name cut off at the buffer's end is still terminated.
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0 || !*name) return "lumivox";
    return name;
}

// The local date as one number, for counting today's visits.
int local_day(int64_t milliseconds) {
    const time_t seconds = static_cast<time_t>(milliseconds / 1000);
    tm local{};
    localtime_r(&seconds, &local);
    // A year has at most 366 days, so 400 keeps years apart: 31 December 2024 gives 124 * 400 +
    // 365 = 49965, the next day 125 * 400 + 0 = 50000. The numbers have gaps, so they serve only
    // to tell whether two days are the same.
    return local.tm_year * 400 + local.tm_yday;
}

struct Earliest {
    std::optional<uint32_t> at;
    void consider(uint32_t tick) {
        if (!at || bios::ticks_from(*at, tick) < 0) at = tick;
    }
};

} // namespace

// Null with `problem` untouched means that nothing was asked for; null with a reason means a bad
// setting. A service manager alone is enough to get a fleet, with no option given.
std::unique_ptr<KioskFleet> KioskFleet::start(const FleetOptions& options, std::string& problem) {
    std::unique_ptr<KioskFleet> f(new KioskFleet);
    const bool asked = !options.screenshot_path.empty() || !options.schedule_path.empty() ||
                       !options.mqtt_url.empty();
    if (!asked && !f->m_notice.active()) return nullptr;
    f->m_options = options;
    f->m_device = options.device.empty() ? host_name() : options.device;
    f->m_up_since = bios::wall_clock_milliseconds();
    f->m_status_at = bios::ticks_after(bios::ticks_now(), kStatusTicks);
    if (!options.schedule_path.empty()) {
        Schedule schedule;
        if (!read_schedule(options.schedule_path, schedule, problem)) return nullptr;
        f->m_schedule = std::move(schedule);
    }
    if (!options.mqtt_url.empty()) {
        BrokerAddress address;
        std::string user, password;
        if (!parse_broker_url(options.mqtt_url, address, problem)) return nullptr;
        if (!options.mqtt_auth_path.empty() &&
            !read_broker_login(options.mqtt_auth_path, user, password, problem))
            return nullptr;
        // The name becomes a level of the channel's topics, so it is checked before the channel
        // starts, and only when there is one.
        if (!valid_device_name(f->m_device)) {
            problem = "--device: a topic's name cannot hold /, + or #: " + f->m_device;
            return nullptr;
        }
        f->m_channel = std::make_unique<MqttChannel>();
        // The last will is composed here, before any show is heard of: state offline, an empty
        // show, no slide and no visits. It needs m_device and m_up_since, which are therefore set
        // above.
        if (!f->m_channel->start(address, user, password, f->m_device, f->status_json(false),
                                 problem))
            return nullptr;
    }
    // Caught only when a path is given, and last, so that a start that fails leaves no handler
    // behind.
    if (!options.screenshot_path.empty())
        platform::backends::catch_signal(SIGUSR1, ask_for_screenshot);
    return f;
}

KioskFleet::~KioskFleet() {
    finish();
}

// The offline status is sent here because a broker drops the last will when a client leaves in
// order. A second call, such as the destructor's after an explicit one, finds no channel and does
// nothing.
void KioskFleet::finish() {
    if (m_channel) m_channel->stop(status_json(false));
    m_channel.reset();
}

// Null without a schedule or when no line fits the moment. serve() compares the result with
// m_scheduled by address, so m_schedule must not be replaced or changed once started.
const ScheduleLine* KioskFleet::scheduled_now() const {
    if (!m_schedule) return nullptr;
    int weekday = 0, minute = 0;
    local_day_and_minute(bios::wall_clock_milliseconds(), weekday, minute);
    return schedule_line_at(*m_schedule, weekday, minute);
}

std::string KioskFleet::show_to_play(const std::string& named) const {
    const ScheduleLine* line = scheduled_now();
    return line ? line->show : named;
}

bool KioskFleet::take_switch() {
    const bool handed = m_switch_handed;
    m_switch_handed = false;
    return handed;
}

// The watchdog's ping and the status have fixed ticks; the others are counted from now, so they
// are looks repeated at an interval. With a channel and a schedule the answer is at most
// kCommandTicks away. Empty when nothing needs a look.
std::optional<uint32_t> KioskFleet::due() const {
    Earliest next;
    if (std::optional<uint32_t> ping = m_notice.due()) next.consider(*ping);
    const uint32_t now = bios::ticks_now();
    if (m_channel) {
        next.consider(m_status_at);
        next.consider(bios::ticks_after(now, kCommandTicks));
    }
    if (!m_options.screenshot_path.empty()) next.consider(bios::ticks_after(now, kCommandTicks));
    if (m_schedule) next.consider(bios::ticks_after(now, kScheduleTicks));
    return next.at;
}

// Returns at the first command the show must act on; later ones stay queued for the next call.
// `between_visits` holds back only the schedule, not commands from the channel.
FleetCommand KioskFleet::serve(bool between_visits) {
    m_notice.serve();
    if (g_screenshot_asked) {
        g_screenshot_asked = 0;
        take_screenshot_request();
    }
    if (m_channel) {
        if (bios::ticks_from(m_status_at, bios::ticks_now()) >= 0) status_changed();
        // A screenshot or a refused command is dealt with inside command() and gives None, so the
        // loop goes on to the next one.
        while (std::optional<std::string> text = m_channel->next_command()) {
            FleetCommand c = command(*text);
            if (c.kind != FleetCommand::Kind::None) return c;
        }
    }
    const ScheduleLine* line = scheduled_now();
    // During a visit m_scheduled keeps the old line, so the change is still seen at the first look
    // after the visit.
    if (line != m_scheduled && between_visits) {
        m_scheduled = line;
        // A line that names the show playing, or none at all, leaves it playing.
        if (line && line->show != m_playing) {
            m_switch_handed = true;
            return {FleetCommand::Kind::Switch};
        }
    }
    return {};
}

// Called only from serve() while there is a channel, which the screenshot branch relies on.
FleetCommand KioskFleet::command(const std::string& text) {
    if (text == "reload") {
        m_switch_handed = true;
        return {FleetCommand::Kind::Switch};
    }
    if (text == "first") return {FleetCommand::Kind::First};
    if (text == "screenshot") {
        std::vector<uint8_t> png = gfx::png_bytes(gfx::framebuffer());
        if (png.empty())
            trouble("no screen to send");
        else
            m_channel->publish_screenshot(png);
        return {};
    }
    if (text.rfind("slide ", 0) == 0) {
        const std::string number = text.substr(6);
        char* end = nullptr;
        const long n = std::strtol(number.c_str(), &end, 10);
        // The whole rest must be a number that fits int16_t: "slide 12" gives 12, while "slide
        // 12x", "slide 0" and "slide 40000" fall through to the refusal below.
        if (!number.empty() && !*end && n >= 1 && n <= 32767)
            return {FleetCommand::Kind::Slide, static_cast<int16_t>(n)};
    }
    trouble("a command not taken: " + text.substr(0, 80));
    return {};
}

void KioskFleet::take_screenshot_request() {
    const std::string& path = m_options.screenshot_path;
    core::ReplacingFile picture(path, core::Naming::Host);
    if (picture.ready() && gfx::write_png(gfx::framebuffer(), picture.temporary()) &&
        picture.commit())
        return;
    // The reason is put together before anything is printed, since printing may change errno.
    const std::string why = picture.failure().empty() ? std::strerror(errno) : picture.failure();
    std::fprintf(stderr, "Can't write the screenshot %s: %s\n", path.c_str(), why.c_str());
    trouble("screenshot not written: " + why);
}

// Start and Loaded send no status themselves; the new name and version go out with the next
// change, usually the first slide shown.
void KioskFleet::heard(const show::VisitRecord& r) {
    switch (r.event) {
    case VisitEvent::Start:
    case VisitEvent::Loaded:
        m_playing = r.show;
        m_version = r.version;
        m_in_visit = false;
        if (r.event == VisitEvent::Start) {
            // The line the show was chosen by: only a change of it switches.
            m_scheduled = scheduled_now();
        }
        return;
    case VisitEvent::Shown:
        m_slide = r.slide;
        m_slide_name = r.slide_name;
        status_changed();
        return;
    case VisitEvent::Click:
    case VisitEvent::Miss:
        m_last_visit = r.time;
        // Only the first click or miss after a start, a load or an idle spell counts: three
        // clicks, Idle and one more click make two visits.
        if (!m_in_visit) {
            m_in_visit = true;
            const int day = local_day(r.time);
            if (day != m_visit_day) m_visits_today = 0;
            m_visit_day = day;
            ++m_visits_today;
            status_changed();
        }
        return;
    case VisitEvent::Idle:
        m_in_visit = false;
        return;
    default:
        return;
    }
}

// The last error stays in the status until another replaces it.
void KioskFleet::trouble(const std::string& what) {
    ++m_errors;
    m_last_error = what;
    status_changed();
}

std::string KioskFleet::status_line() const {
    std::string line = m_playing.empty() ? "(appended show)" : m_playing;
    if (!m_version.empty()) line += " " + m_version.substr(0, kShortVersion);
    if (m_slide >= 0) {
        line += ": slide " + std::to_string(m_slide);
        if (!m_slide_name.empty()) line += " " + m_slide_name;
    }
    return line;
}

std::string KioskFleet::status_json(bool online) const {
    nlohmann::json j;
    j["device"] = m_device;
    j["state"] = online ? "online" : "offline";
    j["version"] = m_version;
    j["show"] = m_playing;
    if (m_slide >= 0)
        j["slide"] = {{"number", m_slide}, {"name", m_slide_name}};
    else
        j["slide"] = nullptr;
    j["up_since"] = show::iso_time(m_up_since);
    j["last_visit"] = m_last_visit >= 0 ? nlohmann::json(show::iso_time(m_last_visit)) : nullptr;
    // The count is zeroed only by the first visit of a new day, so after midnight yesterday's
    // number must be hidden here.
    const bool today = m_visit_day == local_day(bios::wall_clock_milliseconds());
    j["visits_today"] = today ? m_visits_today : 0;
    j["errors"] = m_errors;
    if (!m_last_error.empty()) j["last_error"] = m_last_error;
    return j.dump();
}

void KioskFleet::status_changed() {
    m_notice.tell(status_line());
    if (!m_channel) return;
    m_channel->publish_status(status_json(true));
    // Each status sent restarts the wait, so the regular one goes out only after a quiet spell.
    m_status_at = bios::ticks_after(bios::ticks_now(), kStatusTicks);
}

} // namespace fleet
