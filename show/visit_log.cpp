// Formatting the visit log's lines.
#include "show/visit_log.h"

#include <chrono>
#include <cstdio>

#include "core/control_description.h"
#include "core/presentation.h"
#include "platform/bios/ticks.h"

namespace show {

// Builds one CSV line for each event and writes it to the log file. A successful open has to come
// first, as event returns at once while no file is open. Each line joins the UTC time, the event's
// name, the slide, the control and the position, and absent parts keep their commas, so a line
// always has eight fields.
const char* visit_event_name(VisitEvent e) {
    switch (e) {
    case VisitEvent::Start:
        return "start";
    case VisitEvent::Shown:
        return "shown";
    case VisitEvent::Click:
        return "click";
    case VisitEvent::Miss:
        return "miss";
    case VisitEvent::Timed:
        return "timed";
    case VisitEvent::Idle:
        return "idle";
    case VisitEvent::Command:
        return "command";
    case VisitEvent::End:
        return "end";
    }
    return "";
}

std::string iso_time(int64_t ms) {
    using namespace std::chrono;
    sys_time<milliseconds> t{milliseconds{ms}};
    // Rounding down, not towards zero, keeps the time of day positive before 1970: -1 ms gives
    // 1969-12-31 and 23:59:59.999.
    sys_days day = floor<days>(t);
    year_month_day ymd{day};
    hh_mm_ss<milliseconds> time{t - day};
    char text[40];
    std::snprintf(
        text, sizeof text, "%04d-%02u-%02uT%02ld:%02ld:%02ld.%03ldZ", static_cast<int>(ymd.year()),
        static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
        static_cast<long>(time.hours().count()), static_cast<long>(time.minutes().count()),
        static_cast<long>(time.seconds().count()), static_cast<long>(time.subseconds().count()));
    return text;
}

std::string csv_field(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        // A quote inside a quoted field is doubled: say "hi" becomes "say ""hi""".
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

bool VisitLog::open(const std::string& path) {
    std::string problem;
    m_path = path;
    if (!m_file.open(path, problem)) {
        std::fprintf(stderr, "Can't open the log %s: %s\n", path.c_str(), problem.c_str());
        return false;
    }
    // Only an empty file gets the header, so a log continued by a later run doesn't repeat it
    // among its lines.
    if (m_file.was_empty() && !m_file.write_line(kVisitLogHeader)) {
        std::fprintf(stderr, "Can't write the log %s\n", path.c_str());
        m_file.close();
        return false;
    }
    return true;
}

void VisitLog::event(VisitEvent e, const core::Slide* slide, const core::Control* control,
                     bool has_position, int32_t x, int32_t y) {
    if (!m_file.is_open()) return;
    std::string line = iso_time(platform::bios::wall_clock_milliseconds());
    line += ',';
    line += visit_event_name(e);
    line += ',';
    if (slide) {
        line += std::to_string(slide->number) + ',' +
                csv_field(slide->file_name ? slide->file_name : "");
    } else {
        line += ',';
    }
    line += ',';
    if (control) {
        line += std::to_string(control->number) + ',' +
                csv_field(core::describe_control(*m_presentation, control, true));
    } else {
        // A start event, with no slide, control or position, ends in six commas after its name.
        line += ',';
    }
    line += ',';
    if (has_position)
        line += std::to_string(x) + ',' + std::to_string(y);
    else
        line += ',';
    line += '\n';
    // Later lines are still tried after a failure, but only the first failure is reported.
    if (!m_file.write_line(line) && !m_failed) {
        m_failed = true;
        std::fprintf(stderr, "Can't write the log %s; the show goes on without it\n",
                     m_path.c_str());
    }
}

} // namespace show
