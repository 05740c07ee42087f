// A kiosk's schedule: which show plays at which time of which day, one line a rule, the first
// that matches the local time winning.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace fleet {

// `Mon-Fri 08:00-12:00 MORNING`: the days (bit 0 Sunday, bit 6 Saturday), the minutes of the
// day from `from` up to but not `to` (a `to` before `from` runs past midnight, to the next day's
// `to`), and the show's name as the command line would give it.
struct ScheduleLine {
    uint8_t days = 0;
    int from = 0;
    int to = 24 * 60;
    std::string show;
    int line_number = 0; // in the file, counted from 1
};

struct Schedule {
    std::vector<ScheduleLine> lines;
};

// Reads a schedule: a line holds days (`*`, or names and ranges apart by commas, as Mon-Fri or
// Sat,Sun), times (`*`, or HH:MM-HH:MM, up to 24:00) and a name; `#` starts a comment and blank
// lines count for nothing. False with "line N: what is wrong" in `problem` at the first mistake,
// or for a schedule of no lines.
bool parse_schedule(std::istream& in, Schedule& schedule, std::string& problem);

// As parse_schedule, from the file at `path` (its name leads the problem).
bool read_schedule(const std::string& path, Schedule& schedule, std::string& problem);

// The first line that matches the day (0 Sunday .. 6 Saturday) and minute of the day; null when
// none does.
const ScheduleLine* schedule_line_at(const Schedule& schedule, int weekday, int minute);

// The local day and minute of a time given in milliseconds since 1970.
void local_day_and_minute(int64_t milliseconds, int& weekday, int& minute);

} // namespace fleet
