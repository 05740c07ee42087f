// The visit log: one CSV line an event of a show, appended and on the disk before the show
// goes on, so that what visitors did survives a crash line for line. Nothing leaves the machine.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dos/append_file.h"

namespace core {
struct Presentation;
struct Slide;
struct Control;
} // namespace core

namespace show {

enum class VisitEvent { Start, Shown, Click, Miss, Timed, Idle, Command, End };

// The event's name in the log: start, shown, click, miss, timed, idle, command, end.
const char* visit_event_name(VisitEvent e);

// The first line of a new log.
inline constexpr const char* kVisitLogHeader =
    "time,event,slide,slide_name,control,control_description,x,y\n";

// An ISO 8601 UTC time with milliseconds (2026-12-20T14:46:47.123Z).
std::string iso_time(int64_t milliseconds_since_1970);

// A CSV field, quoted when it holds a comma, a quote or a line break.
std::string csv_field(const std::string& text);

class VisitLog {
  public:
    // The log of a show of p, whose controls its lines describe.
    explicit VisitLog(const core::Presentation& p) : m_presentation(&p) {}
    // The show goes on with another presentation (read again from its changed file).
    void describe_from(const core::Presentation& p) { m_presentation = &p; }

    // Opens (creating, with its header line) the log; false after a message on the standard
    // error when it cannot be.
    bool open(const std::string& path);
    bool is_open() const { return m_file.is_open(); }

    // One line: the time, the event, the slide (number and file name), the control (number and
    // description) and the click's position in ten-thousandths of the screen; a missing slide,
    // control or position leaves its fields empty. A line that cannot be written is reported
    // once and the show goes on.
    void event(VisitEvent e, const core::Slide* slide, const core::Control* control = nullptr,
               bool has_position = false, int32_t x = 0, int32_t y = 0);

  private:
    const core::Presentation* m_presentation;
    platform::dos::AppendFile m_file;
    std::string m_path;
    bool m_failed = false;
};

} // namespace show
