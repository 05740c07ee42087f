// The visit log's columns in one place: a line of the log as a record, written and read back
// through libcsv, so that the player and lumilog cannot disagree on what a line holds.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <string>

namespace show {

enum class VisitEvent { Start, Loaded, Shown, Click, Miss, Timed, Idle, Command, Resumed, End };

// The event's name in the log: start, loaded, shown, click, miss, timed, idle, command,
// resumed, end.
const char* visit_event_name(VisitEvent e);

// The first line of a new log, its line break included. `show` and `version` are filled on the
// start and loaded lines (the show's name and its content hash), `missed` on a resumed line (the
// events whose lines could not be written before it).
inline constexpr const char* kVisitLogHeader =
    "time,event,slide,slide_name,control,control_description,x,y,show,version,missed\n";

// One line of the log. A number of -1 and an empty text leave their field empty.
struct VisitRecord {
    int64_t time = 0; // milliseconds since 1970, UTC
    VisitEvent event = VisitEvent::Start;
    int slide = -1;
    std::string slide_name;
    int control = -1;
    std::string control_description;
    bool has_position = false; // x and y in ten-thousandths of the screen
    int32_t x = 0;
    int32_t y = 0;
    std::string show;
    std::string version;
    int64_t missed = -1;
};

// An ISO 8601 UTC time with milliseconds (2026-12-20T14:46:47.123Z).
std::string iso_time(int64_t milliseconds_since_1970);

// A CSV field as the log writes it: quoted when it holds a comma, a quote or a line break.
std::string csv_field(const std::string& text);

// The record as one line of the log, its line break included; a field holding a comma, a quote
// or a line break is quoted.
std::string format_visit_record(const VisitRecord& r);

// Reads a log's lines in order, whatever its bytes: a quoted field may hold line breaks, and a
// line that is no whole record (cut by a crash, damaged) is passed over as one damaged line.
// Logs written before the show and version columns existed read as well.
class VisitLogReader {
  public:
    explicit VisitLogReader(std::istream& in);
    ~VisitLogReader();
    VisitLogReader(const VisitLogReader&) = delete;
    VisitLogReader& operator=(const VisitLogReader&) = delete;

    enum class Read { Record, Header, Damaged, End };
    // The next line: a record (filled in), the header, a damaged line, or the end of the log.
    Read next(VisitRecord& r);

  private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace show
