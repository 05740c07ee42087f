// What a show's visit log says in sum: visits and time per slide, clicks per area, misses per
// slide, and the paths visitors took.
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
    int64_t total_ms = 0;
};

struct AreaFigures {
    std::string slide_name;
    std::string description;
    size_t clicks = 0;
};

struct VisitSummary {
    size_t lines = 0;   // every line, the header included
    size_t skipped = 0; // lines that are no whole event (cut by a crash, or damaged)
    std::map<int, SlideFigures> slides;
    std::map<std::pair<int, int>, AreaFigures> areas; // by slide and control number
    // Each path from the show's first slide until it is back there (or the run ends), and how
    // often it was taken.
    std::map<std::vector<int>, size_t> paths;
};

// Reads a whole log, any bytes: a line that is not a whole event is counted as skipped.
VisitSummary summarise_visit_log(std::istream& in);

// The summary as the text lumilog prints.
std::string format_summary(const VisitSummary& s);

} // namespace visitlog
