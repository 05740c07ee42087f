// Schedule lines read word by word: days, times, name.
#include "fleet/show_schedule.h"

#include <cctype>
#include <ctime>
#include <fstream>
#include <sstream>

namespace fleet {

namespace {

// Turns schedule text into rules and finds the rule for a moment of the week. parse_schedule cuts
// each line into words, read_days packs the days into a bit mask, read_times gives minutes of the
// day, and the finished rule joins the list in file order. schedule_line_at walks that list with a
// weekday and minute such as local_day_and_minute works out. The position of a name in this table
// is both its weekday number and its bit in the mask, so the table must start with Sunday, as
// tm_wday does.
constexpr const char* kDayNames[] = {"sun", "mon", "tue", "wed", "thu", "fri", "sat"};

std::string lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

int day_number(const std::string& word) {
    const std::string w = lower(word);
    for (int d = 0; d < 7; ++d)
        if (w == kDayNames[d]) return d;
    return -1;
}

// `Mon-Fri`, `Sat,Sun`, `Mon,Wed-Fri`; a range may run past Saturday (Fri-Mon).
bool read_days(const std::string& word, uint8_t& days) {
    if (word == "*") {
        days = 0x7F;
        return true;
    }
    days = 0;
    std::stringstream parts(word);
    std::string part;
    while (std::getline(parts, part, ',')) {
        const size_t dash = part.find('-');
        const int first = day_number(part.substr(0, dash));
        // Without a dash the substr above took the whole part, and a single day becomes a range
        // from itself to itself.
        const int last = dash == std::string::npos ? first : day_number(part.substr(dash + 1));
        if (first < 0 || last < 0) return false;
        // The end is tested after the bit is set, so a one-day range still marks its day. Fri-Mon
        // goes through 5, 6, 0 and 1.
        for (int d = first;; d = (d + 1) % 7) {
            days = static_cast<uint8_t>(days | 1 << d);
            if (d == last) break;
        }
    }
    // getline gives no empty part after a last comma, so `Mon,` has to be caught here; `Mon,,Tue`
    // already failed in day_number.
    return days != 0 && word.back() != ',';
}

// HH:MM, 00:00 to 24:00.
bool read_minute(const std::string& text, int& minute) {
    if (text.size() != 5 || text[2] != ':') return false;
    for (size_t i : {0, 1, 3, 4})
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    const int h = (text[0] - '0') * 10 + (text[1] - '0');
    const int m = (text[3] - '0') * 10 + (text[4] - '0');
    if (m > 59 || h > 24 || (h == 24 && m != 0)) return false;
    minute = h * 60 + m;
    return true;
}

bool read_times(const std::string& word, int& from, int& to) {
    if (word == "*") {
        from = 0;
        to = 24 * 60;
        return true;
    }
    const size_t dash = word.find('-');
    // Equal times are refused because matches would take them for a range past midnight, a full 24
    // hours long. 24:00 is 1440, a minute no day reaches, so it can only end a range.
    return dash != std::string::npos && read_minute(word.substr(0, dash), from) &&
           read_minute(word.substr(dash + 1), to) && from != to && from < 24 * 60;
}

bool matches(const ScheduleLine& l, int weekday, int minute) {
    if (l.from < l.to) return (l.days >> weekday & 1) && l.from <= minute && minute < l.to;
    // Past midnight: the evening on a day named, the morning after it.
    const int yesterday = (weekday + 6) % 7;
    // For Sat 22:00-02:00, `from` is 1320 and `to` is 120: Saturday 23:00 (1380) passes the first
    // half, Sunday 01:00 (60) the second, with yesterday (0 + 6) % 7 = 6.
    return ((l.days >> weekday & 1) && minute >= l.from) ||
           ((l.days >> yesterday & 1) && minute < l.to);
}

} // namespace

bool parse_schedule(std::istream& in, Schedule& schedule, std::string& problem) {
    // Rules are added as they are read, so after a mistake the schedule still holds those before
    // it.
    schedule.lines.clear();
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        if (size_t hash = text.find('#'); hash != std::string::npos) text.erase(hash);
        std::istringstream words(text);
        std::string days, times, name, more;
        if (!(words >> days)) continue;
        auto wrong = [&](const std::string& what) {
            problem = "line " + std::to_string(number) + ": " + what;
            return false;
        };
        ScheduleLine line;
        line.line_number = number;
        if (!read_days(days, line.days))
            return wrong("days are *, or names as Mon-Fri or Sat,Sun: " + days);
        if (!(words >> times)) return wrong("the times and the show's name are missing");
        if (!read_times(times, line.from, line.to))
            return wrong("times are *, or HH:MM-HH:MM within a day: " + times);
        if (!(words >> name)) return wrong("the show's name is missing");
        if (words >> more) return wrong("one show a line, its name without spaces: " + more);
        line.show = name;
        schedule.lines.push_back(line);
    }
    if (schedule.lines.empty()) {
        problem = "no line names a show";
        return false;
    }
    return true;
}

bool read_schedule(const std::string& path, Schedule& schedule, std::string& problem) {
    std::ifstream in(path);
    if (!in) {
        problem = path + ": can't be read";
        return false;
    }
    if (parse_schedule(in, schedule, problem)) return true;
    problem = path + ": " + problem;
    return false;
}

// The pointer leads into the schedule's vector and lasts only until its lines change.
const ScheduleLine* schedule_line_at(const Schedule& schedule, int weekday, int minute) {
    for (const ScheduleLine& l : schedule.lines)
        if (matches(l, weekday, minute)) return &l;
    return nullptr;
}

void local_day_and_minute(int64_t milliseconds, int& weekday, int& minute) {
    const time_t seconds = static_cast<time_t>(milliseconds / 1000);
    tm local{};
    localtime_r(&seconds, &local);
    weekday = local.tm_wday;
    minute = local.tm_hour * 60 + local.tm_min;
}

} // namespace fleet
