// lumilog's pace on a year of a kiosk's log: a million lines summed.
#include <benchmark/benchmark.h>
#include <sstream>
#include <string>

#include "show/visit_log_format.h"
#include "visitlog/visit_summary.h"

namespace {

// A million lines as the player writes them: visits of ten slides, clicks and misses.
std::string million_line_log() {
    // One record serves the whole loop, so each pass resets the control, description and position
    // flag that an earlier click or miss set. Slide and event cycle separately: i = 0 shows slide
    // 1, i = 1 clicks on slide 2, and the pairing repeats every 30 lines.
    std::string log = show::kVisitLogHeader;
    show::VisitRecord r;
    r.time = 1798761600000;
    for (int i = 0; i < 1000000; ++i) {
        r.time += 1500;
        r.slide = i % 10 + 1;
        r.slide_name = "SLIDES\\SLIDE" + std::to_string(r.slide);
        r.control = -1;
        r.control_description.clear();
        r.has_position = false;
        switch (i % 3) {
        case 0:
            r.event = show::VisitEvent::Shown;
            break;
        case 1:
            r.event = show::VisitEvent::Click;
            r.control = 1;
            r.control_description = "Jump to Slide: SLIDES\\NEXT, the big one";
            r.has_position = true;
            r.x = 5000;
            r.y = 7000;
            break;
        default:
            r.event = show::VisitEvent::Miss;
            r.has_position = true;
            r.x = 100;
            r.y = 9000;
        }
        log += show::format_visit_record(r);
    }
    return log;
}

// The log is built once, outside the timed loop. Each pass needs a fresh stream, since a read one
// stays at its end, so copying the text into it is timed too.
void BM_SumAMillionLines(benchmark::State& state) {
    const std::string log = million_line_log();
    for (auto _ : state) {
        std::istringstream in(log);
        visitlog::VisitSummary s = visitlog::summarise_visit_log(in);
        benchmark::DoNotOptimize(s.lines);
    }
    // Must match the loop count in million_line_log; the header is not counted.
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_SumAMillionLines)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
