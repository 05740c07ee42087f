// What visit logs say in sum: visits and time per slide, clicks per area, misses per slide, and
// the paths visitors took; for each version of the show, and for each device's log.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace visitlog {

struct SlideFigures {
    std::string name;
    size_t visits = 0; // times shown
    size_t misses = 0; // clicks on no area
    size_t timed = 0;  // visits whose length is known (the next event came in the same run)
    // Summed as a double: exact to the millisecond over 285,000 years, and no overflow past.
    double total_ms = 0;
    // Where the misses were, in ten-thousandths of the screen.
    std::vector<std::pair<int32_t, int32_t>> miss_points;
};

struct AreaFigures {
    std::string slide_name;
    std::string description;
    size_t clicks = 0;
    std::vector<std::pair<int32_t, int32_t>> click_points; // where they were, as above
};

struct Figures {
    std::map<int, SlideFigures> slides;
    std::map<std::pair<int, int>, AreaFigures> areas; // by slide and control number
    // Each path from the show's first slide until it is back there (or the run ends), and how
    // often it was taken.
    std::map<std::vector<int>, size_t> paths;
};

// The figures of one version of the show: its name and content hash as the start and loaded
// lines give them (both empty for lines before any, as in logs older than the version column).
struct VersionFigures : Figures {
    std::string show;
    std::string version;
};

struct VisitSummary : Figures {
    std::string device; // the log's name; "all" for a sum of several
    size_t lines = 0;   // every line, the header included
    size_t skipped = 0; // lines that are no whole event (cut by a crash, or damaged)
    size_t events = 0;
    int64_t missed = 0; // events the player could not write (a full disk), as it said later
    std::vector<VersionFigures> versions; // in the order they were first loaded
};

// Reads a whole log, any bytes: a line that is not a whole event is counted as skipped.
VisitSummary summarise_visit_log(std::istream& in);

// Adds one device's figures to a sum of several.
void add_summary(VisitSummary& sum, const VisitSummary& one);

// The summary as the text lumilog prints; `devices` lists each log summed (none for one log).
std::string format_summary(const VisitSummary& s, const std::vector<VisitSummary>& devices = {});
// The same figures as CSV rows and as a JSON document, for a dashboard.
std::string format_summary_csv(const VisitSummary& s, const std::vector<VisitSummary>& devices);
std::string format_summary_json(const VisitSummary& s, const std::vector<VisitSummary>& devices);

} // namespace visitlog
