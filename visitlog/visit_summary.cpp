// Summing visit logs: each line read by the visit log's own reader, the figures kept for the
// whole log and for the version of the show that was on the screen.
#include "visitlog/visit_summary.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "core/shown_text.h"
#include "show/visit_log_format.h"

namespace visitlog {

namespace {

using show::VisitEvent;

// The state of one run of the show while its lines are read.
struct Run {
    // The first slide shown since the run began or a version was loaded, -1 until then. Coming
    // back to it ends one path and begins the next.
    int home = -1;
    int shown = -1; // the slide on the screen, -1 before the first
    // The log's time in milliseconds when `shown` came on the screen; it means something only
    // while `shown` is not -1.
    int64_t shown_at = 0;
    // The slides shown since the last time at home, in order and with home first; empty when no
    // path is open.
    std::vector<int> path;
    size_t version = 0; // into the summary's versions
};

// The log's figures and those of the version on show, which every event counts in alike.
struct Counting {
    // Held by reference, so the summary must outlive the counting.
    VisitSummary& s;
    Run run;

    // Calls f twice, first on the whole log's figures and then on those of the current version, so
    // f must not use up what it captures. The version is looked up by index at each call, because
    // adding a version may move the vector's elements.
    template <class F> void both(F f) {
        f(static_cast<Figures&>(s));
        f(static_cast<Figures&>(s.versions[run.version]));
    }

    // Counts the open path under its whole sequence of slides, so 1, 2, 3 and 1, 3, 2 are two
    // different paths. An empty path is not counted, which makes a second call harmless.
    void close_path() {
        if (!run.path.empty()) both([&](Figures& f) { ++f.paths[run.path]; });
        run.path.clear();
    }

    // Ends the time of the slide on the screen: shown at 5000 and closed at 12500, it gains 7500
    // ms and one timed visit. When the clock was set back in between, the length is 0 rather than
    // negative. The times become doubles before the subtraction, as the difference of two int64_t
    // values could overflow.
    void close_visit(int64_t at) {
        if (run.shown < 0) return;
        // Apart in time by at most 2^64 ms, which a double holds to within its last digits.
        double length = std::max(0.0, static_cast<double>(at) - static_cast<double>(run.shown_at));
        both([&](Figures& f) {
            SlideFigures& slide = f.slides[run.shown];
            ++slide.timed;
            slide.total_ms += length;
        });
        // No slide is being timed from here on, so another call before the next slide adds
        // nothing.
        run.shown = -1;
    }

    // Makes the record's version the current one, adding it when no entry has both the same show
    // and the same version. A version that comes back later in the log goes on with its old entry.
    void load(const show::VisitRecord& r) {
        auto& v = s.versions;
        auto same = [&](const VersionFigures& f) {
            return f.version == r.version && f.show == r.show;
        };
        auto found = std::find_if(v.begin(), v.end(), same);
        if (found == v.end()) {
            VersionFigures fresh;
            fresh.show = r.show;
            fresh.version = r.version;
            // push_back may move the elements, so `found` is taken anew from the end afterwards.
            v.push_back(std::move(fresh));
            found = v.end() - 1;
        }
        // What was on the screen until now belongs to the version before.
        close_visit(r.time);
        close_path();
        // The next slide shown becomes the home of the new version. The index changes only after
        // the two closing calls, which still count in the old one.
        run.home = -1;
        run.version = static_cast<size_t>(found - v.begin());
    }

    void count(const show::VisitRecord& r) {
        ++s.events;
        switch (r.event) {
        case VisitEvent::Start: {
            // A run that ended without its end line (a crash): its last slide's time is unknown.
            close_path();
            // The version outlives the reset, so the events of a run whose start line names none
            // go on counting in the version last loaded.
            size_t version = run.version;
            run = Run{};
            run.version = version;
            // The reset left no slide and no path open, so load only switches the version here.
            if (!r.version.empty()) load(r);
            return;
        }
        case VisitEvent::Loaded:
            // A line that names neither show nor version changes nothing: the slide's time and the
            // path run on.
            if (r.version.empty() && r.show.empty()) return;
            load(r);
            return;
        case VisitEvent::Resumed:
            // Only a positive number is added, so a missing or odd figure can't lower the total.
            if (r.missed > 0) s.missed += r.missed;
            return;
        case VisitEvent::End: {
            // The visit and the path are closed while the run still holds them; the reset then
            // clears home, so that the next run finds its own.
            close_visit(r.time);
            close_path();
            size_t version = run.version;
            run = Run{};
            run.version = version;
            return;
        }
        default:
            break;
        }
        // The events left all concern a slide, and a negative number would clash with -1 for none.
        // Such an event has already been counted in `events` and is counted in `skipped` too.
        if (r.slide < 0) {
            ++s.skipped;
            return;
        }
        if (r.event == VisitEvent::Shown) {
            // The order matters: the slide before is closed at this event's time, home is set if
            // there is none, and a return home counts the old path before the slide opens a new
            // one. Slides 1, 2, 3, 1, 2 and then the end give the paths 1 > 2 > 3 and 1 > 2.
            close_visit(r.time);
            if (run.home < 0) run.home = r.slide;
            if (r.slide == run.home) close_path();
            run.path.push_back(r.slide);
            run.shown = r.slide;
            run.shown_at = r.time;
            both([&](Figures& f) {
                SlideFigures& slide = f.slides[r.slide];
                // The name from the latest showing replaces an earlier one.
                slide.name = r.slide_name;
                ++slide.visits;
            });
        } else if (r.event == VisitEvent::Miss) {
            // A miss on a slide with no showing counted yet makes an entry without name or visits.
            // A miss without a position is counted but leaves no point for the heat map.
            both([&](Figures& f) {
                SlideFigures& slide = f.slides[r.slide];
                ++slide.misses;
                if (r.has_position) slide.miss_points.emplace_back(r.x, r.y);
            });
        } else if (r.event == VisitEvent::Click && r.control >= 0) {
            // Areas are keyed by slide and control together, so control 2 on two slides makes two
            // areas. A click without a control adds to `events` alone.
            both([&](Figures& f) {
                AreaFigures& a = f.areas[{r.slide, r.control}];
                a.slide_name = r.slide_name;
                a.description = r.control_description;
                ++a.clicks;
                if (r.has_position) a.click_points.emplace_back(r.x, r.y);
            });
        }
    }
};

// Adds one set of figures to another. A name already in `sum` stays, so the first log that gives
// one decides it.
void add_figures(Figures& sum, const Figures& one) {
    for (const auto& [number, f] : one.slides) {
        SlideFigures& to = sum.slides[number];
        if (to.name.empty()) to.name = f.name;
        to.visits += f.visits;
        to.misses += f.misses;
        // Visits and time are summed apart, so the mean weighs each visit alike: two visits of 10
        // s and one of 40 s give 60 / 3 = 20 s, not the 25 s that the mean of the two means would
        // be.
        to.timed += f.timed;
        to.total_ms += f.total_ms;
        to.miss_points.insert(to.miss_points.end(), f.miss_points.begin(), f.miss_points.end());
    }
    for (const auto& [key, a] : one.areas) {
        AreaFigures& to = sum.areas[key];
        if (to.slide_name.empty()) to.slide_name = a.slide_name;
        if (to.description.empty()) to.description = a.description;
        to.clicks += a.clicks;
        to.click_points.insert(to.click_points.end(), a.click_points.begin(), a.click_points.end());
    }
    for (const auto& [path, times] : one.paths)
        sum.paths[path] += times;
}

// Divides by the timed visits and not by all visits, as a slide on the screen when a log broke off
// has no known length. 90000 ms over 4 timed visits give 22.5; with none timed the result is 0.
double mean_seconds(const SlideFigures& f) {
    return f.timed ? f.total_ms / 1000.0 / static_cast<double>(f.timed) : 0.0;
}

// The attribute lets the compiler check the arguments against the format, as it does for printf.
std::string printf_text(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string printf_text(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The first vsnprintf only measures and uses up `args`, so the second needs a copy of its own.
    va_list again;
    va_copy(again, args);
    int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    // One byte more than the length, for the NUL that vsnprintf writes and pop_back takes off
    // again. A failed measurement counts as length 0 and gives an empty text.
    std::string text(static_cast<size_t>(std::max(length, 0)) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, again);
    va_end(again);
    text.pop_back();
    return text;
}

// A name padded to a column: what visitors' logs hold is printed with its control characters
// escaped, and a long name takes the room it needs.
std::string column(const std::string& text, size_t width) {
    // Escaped before it is measured, since escapes lengthen the text and would push the columns
    // out of line.
    std::string shown = core::printable(text);
    if (shown.size() < width) shown.append(width - shown.size(), ' ');
    return shown;
}

std::string short_version(const VersionFigures& v) {
    // Twelve characters are enough for a heading; the CSV and JSON forms give the version in full.
    std::string version = v.version.empty() ? "unknown" : v.version.substr(0, 12);
    return v.show.empty() ? version : version + " " + core::printable(v.show);
}

void format_figures(std::string& out, const Figures& s) {
    out += "Slides: visits, mean seconds shown, misses (clicks on no area)\n";
    for (const auto& [number, f] : s.slides)
        out += printf_text("%6d ", number) + column(f.name, 20) +
               printf_text(" %8zu %10.1f %8zu\n", f.visits, mean_seconds(f), f.misses);
    out += "\nAreas: clicks\n";
    for (const auto& [key, a] : s.areas)
        out += printf_text("%6d ", key.first) + column(a.slide_name, 20) +
               printf_text(" %4d ", key.second) + column(a.description, 30) +
               printf_text(" %8zu\n", a.clicks);
    out += "\nPaths: times taken, slides\n";
    // Copied into a vector because a map can't be ordered by its counts. The stable sort keeps
    // paths taken equally often in the map's order.
    std::vector<std::pair<std::vector<int>, size_t>> paths(s.paths.begin(), s.paths.end());
    std::stable_sort(paths.begin(), paths.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    for (const auto& [path, times] : paths) {
        std::string slides;
        for (int n : path)
            slides += (slides.empty() ? "" : " > ") + std::to_string(n);
        out += printf_text("%8zu  ", times) + slides + "\n";
    }
}

// A log's versions that say which they are: none for a log older than the version column.
bool knows_versions(const VisitSummary& s) {
    return std::any_of(s.versions.begin(), s.versions.end(),
                       [](const VersionFigures& v) { return !v.version.empty(); });
}

nlohmann::json figures_json(const Figures& f) {
    // Made as arrays from the start, so that a table without rows is written as [] and not as
    // null.
    nlohmann::json slides = nlohmann::json::array(), areas = nlohmann::json::array(),
                   paths = nlohmann::json::array();
    for (const auto& [number, s] : f.slides)
        slides.push_back({{"slide", number},
                          {"name", s.name},
                          {"visits", s.visits},
                          {"mean_seconds", mean_seconds(s)},
                          {"misses", s.misses}});
    for (const auto& [key, a] : f.areas)
        areas.push_back({{"slide", key.first},
                         {"slide_name", a.slide_name},
                         {"control", key.second},
                         {"description", a.description},
                         {"clicks", a.clicks}});
    for (const auto& [path, times] : f.paths)
        paths.push_back({{"slides", path}, {"times", times}});
    return {{"slides", slides}, {"areas", areas}, {"paths", paths}};
}

nlohmann::json device_json(const VisitSummary& d) {
    // The summary keeps visits per slide only, so a device's total is added up here.
    size_t visits = 0;
    for (const auto& [number, f] : d.slides)
        visits += f.visits;
    return {{"log", d.device},    {"lines", d.lines}, {"skipped", d.skipped},
            {"events", d.events}, {"visits", visits}, {"missed", d.missed}};
}

// The fields must match the header's eleven columns in number and order, with an empty text where
// a column does not apply.
void csv_row(std::string& out, const std::vector<std::string>& fields) {
    for (size_t i = 0; i < fields.size(); ++i)
        out += (i ? "," : "") + show::csv_field(fields[i]);
    out += '\n';
}

} // namespace

VisitSummary summarise_visit_log(std::istream& in) {
    VisitSummary s;
    // Index 0, where a run's version starts, must exist before the first event is counted.
    s.versions.emplace_back(); // the lines before any version is named
    Counting counting{s, {}};
    show::VisitLogReader reader(in);
    show::VisitRecord r;
    for (;;) {
        show::VisitLogReader::Read read = reader.next(r);
        if (read == show::VisitLogReader::Read::End) break;
        // Damaged lines count here too, so `lines` is the number of damaged lines and records
        // together.
        ++s.lines;
        if (read == show::VisitLogReader::Read::Damaged) ++s.skipped;
        if (read == show::VisitLogReader::Read::Record) counting.count(r);
    }
    // A log may stop without an end line. Its last path is still counted, but the last slide gets
    // no time, as nothing tells when it left the screen.
    counting.close_path();
    // The unnamed version is kept only when lines were counted in it.
    const VersionFigures& unnamed = s.versions.front();
    // Erased only now that counting is over, because it shifts the entries that run.version points
    // to by index.
    if (unnamed.slides.empty() && unnamed.areas.empty() && unnamed.paths.empty())
        s.versions.erase(s.versions.begin());
    return s;
}

// Adds one log's summary to a total, leaving the total's `device` alone. Versions are matched by
// show and version, so two devices that ran the same one share an entry. `one` must be another
// object than `sum`, since its points are inserted into sum's own lists.
void add_summary(VisitSummary& sum, const VisitSummary& one) {
    sum.lines += one.lines;
    sum.skipped += one.skipped;
    sum.events += one.events;
    sum.missed += one.missed;
    add_figures(sum, one);
    for (const VersionFigures& v : one.versions) {
        auto found = std::find_if(sum.versions.begin(), sum.versions.end(), [&](const auto& f) {
            return f.version == v.version && f.show == v.show;
        });
        if (found == sum.versions.end()) {
            // Only the names are set, as add_figures below fills a new entry in the same way as
            // one already there.
            VersionFigures fresh;
            fresh.show = v.show;
            fresh.version = v.version;
            sum.versions.push_back(std::move(fresh));
            found = sum.versions.end() - 1;
        }
        add_figures(*found, v);
    }
}

std::string format_summary(const VisitSummary& s, const std::vector<VisitSummary>& devices) {
    std::string out = printf_text("%zu lines, %zu not whole events (skipped)", s.lines, s.skipped);
    // The cast makes the argument fit %lld on platforms where int64_t is a plain long.
    if (s.missed > 0)
        out += printf_text(", %lld events the player could not write",
                           static_cast<long long>(s.missed));
    out += "\n\n";
    // The list is empty for a single log, whose figures the first line already gives.
    if (!devices.empty()) {
        out += "Devices: lines, skipped, events, visits, events not written\n";
        for (const VisitSummary& d : devices) {
            nlohmann::json j = device_json(d);
            out += column(d.device, 30) +
                   printf_text(" %8zu %8zu %8zu %8zu %8lld\n", d.lines, d.skipped, d.events,
                               j["visits"].get<size_t>(), static_cast<long long>(d.missed));
        }
        out += "\n";
    }
    format_figures(out, s);
    // When the unnamed version is the only entry, its tables would just repeat the totals above.
    // Once one version is known, all are printed, the unnamed one as "unknown".
    if (knows_versions(s)) {
        for (const VersionFigures& v : s.versions) {
            out += "\nVersion " + short_version(v) + "\n";
            format_figures(out, v);
        }
    }
    return out;
}

std::string format_summary_csv(const VisitSummary& s, const std::vector<VisitSummary>& devices) {
    std::string out;
    csv_row(out, {"table", "log", "show", "version", "slide", "slide_name", "control",
                  "control_description", "count", "mean_seconds", "misses"});
    for (const VisitSummary& d : devices) {
        nlohmann::json j = device_json(d);
        // A device's row uses the shared columns in its own way: `count` holds its events and
        // `misses` the events that the player could not write.
        csv_row(out, {"device", d.device, "", "", "", "", "", "", std::to_string(d.events), "",
                      std::to_string(d.missed)});
    }
    // Writes the slides and areas of one set of figures; paths have no rows in the CSV.
    auto rows = [&](const Figures& f, const std::string& show, const std::string& version) {
        for (const auto& [number, slide] : f.slides)
            csv_row(out, {"slide", "", show, version, std::to_string(number), slide.name, "", "",
                          std::to_string(slide.visits), printf_text("%.3f", mean_seconds(slide)),
                          std::to_string(slide.misses)});
        for (const auto& [key, a] : f.areas)
            csv_row(out,
                    {"area", "", show, version, std::to_string(key.first), a.slide_name,
                     std::to_string(key.second), a.description, std::to_string(a.clicks), "", ""});
    };
    // The totals leave show and version empty, while a version's rows carry at least "unknown",
    // which keeps the two apart. Summing a column over both would count each event twice.
    rows(s, "", "");
    for (const VersionFigures& v : s.versions)
        rows(v, v.show, v.version.empty() ? "unknown" : v.version);
    return out;
}

std::string format_summary_json(const VisitSummary& s, const std::vector<VisitSummary>& devices) {
    // The whole log's tables stand at the top level beside its counts, and each version repeats
    // the same three tables in an object of its own.
    nlohmann::json out = figures_json(s);
    out["lines"] = s.lines;
    out["skipped"] = s.skipped;
    out["events"] = s.events;
    out["missed"] = s.missed;
    out["devices"] = nlohmann::json::array();
    for (const VisitSummary& d : devices)
        out["devices"].push_back(device_json(d));
    out["versions"] = nlohmann::json::array();
    for (const VersionFigures& v : s.versions) {
        nlohmann::json j = figures_json(v);
        j["show"] = v.show;
        // Left empty when the log gave no version, where the text and CSV forms write "unknown".
        j["version"] = v.version;
        out["versions"].push_back(j);
    }
    // Names in a log are any bytes: invalid UTF-8 is replaced rather than refused.
    return out.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

} // namespace visitlog
