// Summing a visit log: each line parsed as CSV by libcsv, checked field by field.
#include "visitlog/visit_summary.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <csv.h>
#include <optional>

namespace visitlog {

namespace {

// Turns a log into totals in a single pass, then into text. Each line goes through parse_event,
// which yields a whole event or nothing, and summarise_visit_log applies the events in file order.
// Run carries what one line leaves open for later ones, the slide on screen and the path so far,
// while VisitSummary gathers the closed results. close_visit and close_path move the first into
// the second, so they must run before Run is overwritten or reset.
constexpr size_t kFields = 8;
const char* const kEvents[] = {"start", "shown", "click",   "miss",
                               "timed", "idle",  "command", "end"};

struct Row {
    std::vector<std::string> fields;
    bool too_many = false;
};

// libcsv calls this once per field. Fields past the eighth only set the flag, so a damaged line
// full of commas can't grow the vector.
void on_field(void* text, size_t length, void* data) {
    auto* row = static_cast<Row*>(data);
    if (row->fields.size() == kFields) {
        row->too_many = true;
        return;
    }
    row->fields.emplace_back(static_cast<const char*>(text), length);
}

// One physical line as CSV fields; nullopt when it is not well-formed CSV.
std::optional<std::vector<std::string>> parse_line(const std::string& line) {
    csv_parser parser;
    if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0) return std::nullopt;
    Row row;
    size_t used = csv_parse(&parser, line.data(), line.size(), on_field, nullptr, &row);
    // The line comes without its newline, so the last field is delivered only by csv_fini, which
    // also fails on a quote left open.
    bool ok = used == line.size() && csv_fini(&parser, on_field, nullptr, &row) == 0;
    csv_free(&parser);
    if (!ok || row.too_many) return std::nullopt;
    // A line with nothing after its last comma has one field fewer from the parser's view.
    return row.fields;
}

std::optional<int64_t> parse_time(const std::string& t) {
    int y, mo, d, h, mi, s, ms;
    char z = 0;
    // The length check fixes the overall shape, as in 2024-03-05T10:20:30.250Z, because sscanf
    // widths are only maximums and would accept shorter numbers.
    if (t.size() != 24 ||
        std::sscanf(t.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%3d%c", &y, &mo, &d, &h, &mi, &s, &ms,
                    &z) != 8 ||
        z != 'Z')
        return std::nullopt;
    using namespace std::chrono;
    year_month_day day{year{y}, month{static_cast<unsigned>(mo)},
                       std::chrono::day{static_cast<unsigned>(d)}};
    // Second 60 is let through for leap seconds and counts as the first second of the next minute.
    if (!day.ok() || h > 23 || mi > 59 || s > 60 || h < 0 || mi < 0 || s < 0 || ms < 0)
        return std::nullopt;
    // Milliseconds since 1970: 1970-01-02T00:00:01.500Z gives 86400000 + 1500 = 86401500.
    int64_t days_ms = int64_t{sys_days{day}.time_since_epoch().count()} * 86400000;
    return days_ms + ((int64_t{h} * 60 + mi) * 60 + s) * 1000 + ms;
}

// A number field: empty for none (-1), else digits within a slide or control number's range.
std::optional<int> parse_number(const std::string& text) {
    if (text.empty()) return -1;
    // Six characters are enough for -32768 and too few to overflow strtol.
    if (text.size() > 6) return std::nullopt;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (*end || v < -32768 || v > 32767) return std::nullopt;
    return static_cast<int>(v);
}

struct Event {
    int64_t time;
    std::string kind;
    int slide;
    std::string slide_name;
    int control;
    std::string description;
};

// The last two fields must be present but their contents are not looked at.
std::optional<Event> parse_event(const std::string& line) {
    auto fields = parse_line(line);
    if (!fields || fields->size() != kFields) return std::nullopt;
    const auto& f = *fields;
    auto time = parse_time(f[0]);
    auto slide = parse_number(f[2]);
    auto control = parse_number(f[4]);
    if (!time || !slide || !control) return std::nullopt;
    if (std::find(std::begin(kEvents), std::end(kEvents), f[1]) == std::end(kEvents))
        return std::nullopt;
    return Event{*time, f[1], *slide, f[3], *control, f[5]};
}

// The state of one run of the show while its lines are read.
struct Run {
    // The first slide shown in this run, -1 until then; coming back to it ends a path.
    int home = -1;
    int shown = -1; // the slide on the screen, -1 before the first
    int64_t shown_at = 0;
    std::vector<int> path;
};

void close_path(VisitSummary& s, Run& run) {
    if (!run.path.empty()) ++s.paths[run.path];
    run.path.clear();
}

void close_visit(VisitSummary& s, Run& run, int64_t at) {
    if (run.shown < 0) return;
    SlideFigures& f = s.slides[run.shown];
    ++f.timed;
    // A clock set back between two events counts as no time, but the visit still enters the mean.
    f.total_ms += std::max<int64_t>(0, at - run.shown_at);
    run.shown = -1;
}

} // namespace

VisitSummary summarise_visit_log(std::istream& in) {
    VisitSummary s;
    Run run;
    std::string line;
    while (std::getline(in, line)) {
        ++s.lines;
        // The header is recognised only on the first line; it counts in lines but not in skipped.
        if (s.lines == 1 && line.rfind("time,event,", 0) == 0) continue;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        auto e = parse_event(line);
        if (!e) {
            ++s.skipped;
            continue;
        }
        if (e->kind == "start") {
            // A run that ended without its end line (a crash): its last slide's time is unknown.
            close_path(s, run);
            run = Run{};
            continue;
        }
        if (e->kind == "end") {
            close_visit(s, run, e->time);
            close_path(s, run);
            run = Run{};
            continue;
        }
        // Start and end are handled above because they need no slide; the other kinds do.
        if (e->slide < 0) {
            ++s.skipped;
            continue;
        }
        if (e->kind == "shown") {
            close_visit(s, run, e->time);
            if (run.home < 0) run.home = e->slide;
            // Closing before the push makes home open the next path: slides 1, 2, 3, 1 count 1 > 2
            // > 3 and leave 1 as the new beginning.
            if (e->slide == run.home) close_path(s, run);
            run.path.push_back(e->slide);
            run.shown = e->slide;
            run.shown_at = e->time;
            SlideFigures& f = s.slides[e->slide];
            f.name = e->slide_name;
            ++f.visits;
        } else if (e->kind == "miss") {
            ++s.slides[e->slide].misses;
        } else if (e->kind == "click" && e->control >= 0) {
            AreaFigures& a = s.areas[{e->slide, e->control}];
            a.slide_name = e->slide_name;
            a.description = e->description;
            ++a.clicks;
        }
    }
    // A log that stops without an end line still has its last path counted, but not the time of
    // its last slide.
    close_path(s, run);
    return s;
}

std::string format_summary(const VisitSummary& s) {
    std::string out;
    char line[512];
    std::snprintf(line, sizeof line, "%zu lines, %zu not whole events (skipped)\n\n", s.lines,
                  s.skipped);
    out += line;
    out += "Slides: visits, mean seconds shown, misses (clicks on no area)\n";
    for (const auto& [number, f] : s.slides) {
        // The mean is over timed visits only: three visits, two of them timed with 3000 ms in all,
        // give 1.5 seconds.
        double mean = f.timed ? static_cast<double>(f.total_ms) / 1000.0 / f.timed : 0.0;
        std::snprintf(line, sizeof line, "%6d %-20s %8zu %10.1f %8zu\n", number, f.name.c_str(),
                      f.visits, mean, f.misses);
        out += line;
    }
    out += "\nAreas: clicks\n";
    for (const auto& [key, a] : s.areas) {
        std::snprintf(line, sizeof line, "%6d %-20s %4d %-30s %8zu\n", key.first,
                      a.slide_name.c_str(), key.second, a.description.c_str(), a.clicks);
        out += line;
    }
    out += "\nPaths: times taken, slides\n";
    std::vector<std::pair<std::vector<int>, size_t>> paths(s.paths.begin(), s.paths.end());
    // Most taken first; the stable sort leaves equally frequent paths in the map's order, by slide
    // numbers.
    std::stable_sort(paths.begin(), paths.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    for (const auto& [path, times] : paths) {
        std::string slides;
        for (int n : path)
            slides += (slides.empty() ? "" : " > ") + std::to_string(n);
        std::snprintf(line, sizeof line, "%8zu  ", times);
        // The path is joined as a string since its length has no bound, unlike the line buffer.
        out += line + slides + "\n";
    }
    return out;
}

} // namespace visitlog
