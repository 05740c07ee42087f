// The visit log's lines, and what happens when its disk is full or its file goes away.
#include "show/visit_log.h"

#include <cstdio>
#include <cstring>

#include "core/control_description.h"
#include "core/presentation.h"
#include "platform/bios/ticks.h"

namespace show {

bool VisitLog::open(const std::string& path) {
    std::string problem;
    m_path = path;
    if (!m_file.open(path, kVisitLogHeader, problem)) {
        std::fprintf(stderr, "Can't open the log %s: %s\n", path.c_str(), problem.c_str());
        return false;
    }
    return true;
}

// True means the line is in the file, even when the disk did not confirm it; a false here would
// make event count a written line as missed.
bool VisitLog::write(const VisitRecord& r) {
    using Written = platform::dos::AppendFile::Written;
    Written w = m_file.write_line(format_visit_record(r));
    if (w == Written::NotOnDisk) {
        // The line is in the file; only the disk's word on it is missing.
        if (!m_unsynced)
            std::fprintf(stderr,
                         "The log %s: a line is written but the disk did not confirm it: %s\n",
                         m_path.c_str(), std::strerror(m_file.error()));
        m_unsynced = true;
        return true;
    }
    // Only a confirmed line rearms the message, so a run of unconfirmed lines is reported once.
    if (w == Written::Whole) m_unsynced = false;
    return w == Written::Whole;
}

void VisitLog::event(VisitEvent e, const core::Slide* slide, const core::Control* control,
                     bool has_position, int32_t x, int32_t y) {
    // A stopped log still counts as open, which is what lets later events retry it.
    if (!is_open() && !m_listener) return;
    VisitRecord r;
    r.time = platform::bios::wall_clock_milliseconds();
    r.event = e;
    if (slide) {
        r.slide = slide->number;
        // A std::string must not be assigned from a null pointer.
        r.slide_name = slide->file_name ? slide->file_name : "";
    }
    if (control) {
        r.control = control->number;
        r.control_description = core::describe_control(*m_presentation, control, true);
    }
    r.has_position = has_position;
    r.x = x;
    r.y = y;
    if (e == VisitEvent::Start || e == VisitEvent::Loaded) {
        r.show = m_show;
        r.version = m_version;
    }
    // The listener comes before any writing, so it gets the event even when the log fails.
    if (m_listener) m_listener(r);
    if (!is_open()) return;
    // The resumed line must go in before this event's own. If event A fails, missed is 1; if the
    // resumed line fails at B, it is 2; at C a resumed line with 2 is written, then C itself.
    if (m_stopped) {
        VisitRecord resumed;
        resumed.time = r.time;
        resumed.event = VisitEvent::Resumed;
        resumed.missed = m_missed;
        if (!write(resumed)) {
            ++m_missed;
            return;
        }
        std::fprintf(stderr, "The log %s is written again; %lld events were left out\n",
                     m_path.c_str(), static_cast<long long>(m_missed));
        m_stopped = false;
        m_missed = 0;
    }
    if (write(r)) return;
    m_stopped = true;
    // Starts at 1 for this event alone: earlier losses were already reported by a resumed line.
    m_missed = 1;
    std::fprintf(stderr,
                 "Can't write the log %s: %s; the show goes on and tries again at each event\n",
                 m_path.c_str(), std::strerror(m_file.error()));
}

} // namespace show
