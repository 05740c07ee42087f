// The visit log: one CSV line an event of a show, appended and on the disk before the show
// goes on, so that what visitors did survives a crash line for line. Nothing leaves the machine.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/dos/append_file.h"
#include "show/visit_log_format.h"

namespace core {
struct Presentation;
struct Slide;
struct Control;
} // namespace core

namespace show {

class VisitLog {
  public:
    // The log of a show of p, whose controls its lines describe.
    explicit VisitLog(const core::Presentation& p) : m_presentation(&p) {}
    // The show goes on with another presentation (read again from its changed file).
    void describe_from(const core::Presentation& p) { m_presentation = &p; }
    // The show's name and content hash, given on the start and loaded lines from now on.
    void set_version(const std::string& show, const std::string& hash) {
        m_show = show;
        m_version = hash;
    }

    // Opens (creating, with its header line) the log at `path`, "-" for the standard output;
    // false after a message on the standard error when it cannot be.
    bool open(const std::string& path);
    bool is_open() const { return m_file.is_open() || m_stopped; }
    // Each event's record also goes to `listener`, whether the log is open or not.
    void tell_each(std::function<void(const VisitRecord&)> listener) {
        m_listener = std::move(listener);
    }

    // One line: the time, the event, the slide (number and file name), the control (number and
    // description) and the click's position in ten-thousandths of the screen; a missing slide,
    // control or position leaves its fields empty. A line that cannot be written is left out
    // whole; the log says why once on the standard error, tries again at each later event, and
    // when it writes again its first line counts the events it missed. The show goes on.
    void event(VisitEvent e, const core::Slide* slide, const core::Control* control = nullptr,
               bool has_position = false, int32_t x = 0, int32_t y = 0);

  private:
    bool write(const VisitRecord& r);

    const core::Presentation* m_presentation;
    std::function<void(const VisitRecord&)> m_listener;
    platform::dos::AppendFile m_file;
    std::string m_path;
    std::string m_show;
    std::string m_version;
    bool m_stopped = false;  // lines are not being written
    int64_t m_missed = 0;    // events left out since
    bool m_unsynced = false; // said that a line may not be on the disk
};

} // namespace show
