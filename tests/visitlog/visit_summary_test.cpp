// lumilog's sums of a known log, lines that are no whole event, and the program's own output.
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"
#include "visitlog/visit_summary.h"

using namespace testing_support;

namespace {

// Two runs: the first ends with its end line, the second was killed after two slides.
const char* const kLog =
    "time,event,slide,slide_name,control,control_description,x,y\n"
    "2026-12-20T10:00:00.000Z,start,,,,,,\n"
    "2026-12-20T10:00:00.000Z,shown,1,TITLE,,,,\n"
    "2026-12-20T10:00:04.000Z,miss,1,TITLE,,,100,100\n"
    "2026-12-20T10:00:05.000Z,click,1,TITLE,1,\"Jump to Slide: MENU, the big one\",5000,7000\n"
    "2026-12-20T10:00:05.000Z,shown,2,MENU,,,,\n"
    "2026-12-20T10:00:07.000Z,click,2,MENU,3,Overlay Slide: BADGE,2000,2000\n"
    "2026-12-20T10:00:07.000Z,shown,3,BADGE,,,,\n"
    "2026-12-20T10:00:08.500Z,timed,3,BADGE,1,0.5s delay,,\n"
    "2026-12-20T10:00:08.500Z,shown,2,MENU,,,,\n"
    "2026-12-20T10:02:08.500Z,idle,2,MENU,,,,\n"
    "2026-12-20T10:02:08.500Z,shown,1,TITLE,,,,\n"
    "2026-12-20T10:02:10.500Z,click,1,TITLE,1,\"Jump to Slide: MENU, the big one\",5000,7000\n"
    "2026-12-20T10:02:10.500Z,shown,2,MENU,,,,\n"
    "2026-12-20T10:02:11.500Z,end,2,MENU,,,,\n"
    "2026-12-20T11:00:00.000Z,start,,,,,,\n"
    "2026-12-20T11:00:00.000Z,shown,1,TITLE,,,,\n"
    "2026-12-20T11:00:03.000Z,click,1,TITLE,1,\"Jump to Slide: MENU, the big one\",5000,7000\n"
    "2026-12-20T11:00:03.000Z,shown,2,MENU,,,,\n";

} // namespace

TEST(VisitSummary, AKnownLogGivesItsCounts) {
    std::istringstream in(kLog);
    visitlog::VisitSummary s = visitlog::summarise_visit_log(in);
    EXPECT_EQ(s.lines, 19u);
    EXPECT_EQ(s.skipped, 0u);
    ASSERT_EQ(s.slides.size(), 3u);
    EXPECT_EQ(s.slides[1].visits, 3u);
    EXPECT_EQ(s.slides[2].visits, 4u);
    EXPECT_EQ(s.slides[3].visits, 1u);
    EXPECT_EQ(s.slides[1].misses, 1u);
    EXPECT_EQ(s.slides[2].misses, 0u);
    // Title: 5 s, 2 s and 3 s; the menu: 2 s, 120 s and 1 s, its last visit of unknown length.
    EXPECT_EQ(s.slides[1].timed, 3u);
    EXPECT_EQ(s.slides[1].total_ms, 10000);
    EXPECT_EQ(s.slides[2].timed, 3u);
    EXPECT_EQ(s.slides[2].total_ms, 123000);
    EXPECT_EQ(s.slides[3].total_ms, 1500);
    EXPECT_EQ((s.areas[{1, 1}].clicks), 3u);
    EXPECT_EQ((s.areas[{1, 1}].description), "Jump to Slide: MENU, the big one");
    EXPECT_EQ((s.areas[{2, 3}].clicks), 1u);
    EXPECT_EQ(s.areas.size(), 2u) << "a timed control is no click";
    const std::map<std::vector<int>, size_t> paths = {{{1, 2, 3, 2}, 1}, {{1, 2}, 2}};
    EXPECT_EQ(s.paths, paths);
}

TEST(VisitSummary, LinesThatAreNoWholeEventAreSkipped) {
    const std::string good = "2026-12-20T10:00:00.000Z,shown,1,TITLE,,,,";
    struct Case {
        const char* what;
        std::string line;
    } cases[] = {
        {"cut in the time", "2026-12-20T10:0"},
        {"cut in the event", "2026-12-20T10:00:00.000Z,sho"},
        {"cut before its last fields", "2026-12-20T10:00:00.000Z,shown,1,TITLE,,"},
        {"a field too many", good + ",9"},
        {"an unknown event", "2026-12-20T10:00:00.000Z,shone,1,TITLE,,,,"},
        {"a month 13", "2026-13-20T10:00:00.000Z,shown,1,TITLE,,,,"},
        {"a slide that is no number", "2026-12-20T10:00:00.000Z,shown,x1,TITLE,,,,"},
        {"a slide out of range", "2026-12-20T10:00:00.000Z,shown,99999,TITLE,,,,"},
        {"an open quote", "2026-12-20T10:00:00.000Z,click,1,TITLE,1,\"Jump,,"},
        {"a shown without a slide", "2026-12-20T10:00:00.000Z,shown,,,,,,"},
        {"zero bytes", std::string("\0\0\0\0", 4)},
        {"bytes of no text", "\xff\xfe\x01,\x80,\x90"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::istringstream in(good + "\n" + c.line + "\n" + good + "\n");
        visitlog::VisitSummary s = visitlog::summarise_visit_log(in);
        EXPECT_EQ(s.lines, 3u);
        EXPECT_EQ(s.skipped, 1u);
        EXPECT_EQ(s.slides[1].visits, 2u);
    }
}

TEST(VisitSummary, LumilogPrintsTheSums) {
    TempFolder folder;
    std::ofstream(folder.file("v.csv"), std::ios::binary) << kLog;
    RunResult r = run(program("lumilog"), {folder.file("v.csv")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "Visit log " + folder.file("v.csv") +
                  "\n19 lines, 0 not whole events (skipped)\n\n"
                  "Slides: visits, mean seconds shown, misses (clicks on no area)\n"
                  "     1 TITLE                       3        3.3        1\n"
                  "     2 MENU                        4       41.0        0\n"
                  "     3 BADGE                       1        1.5        0\n"
                  "\nAreas: clicks\n"
                  "     1 TITLE                   1 Jump to Slide: MENU, the big one        3\n"
                  "     2 MENU                    3 Overlay Slide: BADGE                  1\n"
                  "\nPaths: times taken, slides\n"
                  "       2  1 > 2\n"
                  "       1  1 > 2 > 3 > 2\n");
    r = run(program("lumilog"), {folder.file("none.csv")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Can't read the log " + folder.file("none.csv") + "\n");
    r = run(program("lumilog"), {});
    EXPECT_EQ(r.status, 2) << "a wrong command line";
}
