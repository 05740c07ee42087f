// lumilog's sums of a known log, lines that are no whole event, the program's own output, times
// across millennia, names of any bytes, inputs that are no file, and many devices' logs.
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <sys/stat.h>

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

// Gives the log of two runs straight to the summing function, without the program around it, and
// checks each sum against values worked out by hand. A visit begins at a shown line and lasts
// until the next shown line or the end of the run.
TEST(VisitSummary, AKnownLogGivesItsCounts) {
    std::istringstream in(kLog);
    visitlog::VisitSummary s = visitlog::summarise_visit_log(in);
    // The header counts as a line: 1 + 14 lines of the first run + 4 of the second. It is not
    // counted as skipped.
    EXPECT_EQ(s.lines, 19u);
    EXPECT_EQ(s.skipped, 0u);
    ASSERT_EQ(s.slides.size(), 3u);
    EXPECT_EQ(s.slides[1].visits, 3u);
    // The menu is shown three times in the first run, once of these on return from the overlay,
    // and once in the second run.
    EXPECT_EQ(s.slides[2].visits, 4u);
    EXPECT_EQ(s.slides[3].visits, 1u);
    EXPECT_EQ(s.slides[1].misses, 1u);
    EXPECT_EQ(s.slides[2].misses, 0u);
    // Title: 5 s, 2 s and 3 s; the menu: 2 s, 120 s and 1 s, its last visit of unknown length.
    EXPECT_EQ(s.slides[1].timed, 3u);
    // 5000 + 2000 + 3000 ms. The miss at 4 s doesn't end the first visit, which runs on to 5 s.
    EXPECT_EQ(s.slides[1].total_ms, 10000);
    EXPECT_EQ(s.slides[2].timed, 3u);
    // 2000 + 120000 + 1000 ms over three timed visits out of four. The second run stops without an
    // end line, so its last visit is counted in visits but adds nothing to timed or to the total.
    EXPECT_EQ(s.slides[2].total_ms, 123000);
    EXPECT_EQ(s.slides[3].total_ms, 1500);
    // The key is slide and control. The extra parentheses keep the macro from splitting its
    // arguments at the comma inside the braces.
    EXPECT_EQ((s.areas[{1, 1}].clicks), 3u);
    EXPECT_EQ((s.areas[{1, 1}].description), "Jump to Slide: MENU, the big one");
    EXPECT_EQ((s.areas[{2, 3}].clicks), 1u);
    // Read after the lookups above on purpose or not, it covers them too: operator[] would have
    // added an entry for a key that was not there, and the size would be over 2.
    EXPECT_EQ(s.areas.size(), 2u) << "a timed control is no click";
    // The idle line ends a path, so the first run gives two: 1, 2, 3, 2 before it and 1, 2 after
    // it. The second run is 1, 2 again, which makes that path count twice. Timed changes are part
    // of a path like clicks.
    const std::map<std::vector<int>, size_t> paths = {{{1, 2, 3, 2}, 1}, {{1, 2}, 2}};
    EXPECT_EQ(s.paths, paths);
}

TEST(VisitSummary, LinesThatAreNoWholeEventAreSkipped) {
    // A whole line in the older form of eight fields. One more field makes nine, which is neither
    // this form nor the one of eleven.
    const std::string good = "2026-12-20T10:00:00.000Z,shown,1,TITLE,,,,";
    struct Case {
        const char* what;
        // A std::string and not a plain pointer, because one case is made of zero bytes; it is
        // built with its length, as otherwise it would end at the first of them.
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
        // The bad line stands between two good ones, so each case checks both that it is skipped
        // and that the line after it is still read. That matters most for the open quote, which
        // could swallow its successor.
        std::istringstream in(good + "\n" + c.line + "\n" + good + "\n");
        visitlog::VisitSummary s = visitlog::summarise_visit_log(in);
        // A skipped line is still counted as a line: 3 in all, 1 skipped, and 2 visits from the
        // good ones.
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
    // The whole output is compared, column widths included, so any change of layout has to be made
    // here as well. The means are over timed visits: the title has 10000 ms / 3 = 3.3 s, and the
    // menu 123000 ms / 3 = 41.0 s although it shows 4 visits.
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
    // A log that can't be read gives status 1, with the message on the standard output where the
    // report would have been; a wrong command line gives 2.
    r = run(program("lumilog"), {folder.file("none.csv")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              "Can't read the log " + folder.file("none.csv") + ": No such file or directory\n");
    r = run(program("lumilog"), {});
    EXPECT_EQ(r.status, 2) << "a wrong command line";
}

TEST(VisitSummary, TimesAcrossYearsSumWithoutOverflow) {
    // 30,000 visits of 11,000 years each: far past what milliseconds in 64 bits hold in sum.
    std::string log = "time,event,slide,slide_name,control,control_description,x,y\n";
    // Each round is a run of its own with a start and an end, and the next start lies 11,000 years
    // before the end just read. The sum must neither take that step back as a visit nor skip the
    // lines.
    for (int i = 0; i < 30000; ++i)
        log += "-999-01-01T00:00:00.000Z,start,,,,,,\n"
               "-999-01-01T00:00:00.000Z,shown,1,TITLE,,,,\n"
               "9999-12-31T23:59:59.999Z,end,1,TITLE,,,,\n";
    std::istringstream in(log);
    visitlog::VisitSummary s = visitlog::summarise_visit_log(in);
    EXPECT_EQ(s.skipped, 0u);
    ASSERT_EQ(s.slides[1].timed, 30000u);
    using namespace std::chrono;
    // From the first day of the year -999 to the first day of the year 10000, less one millisecond
    // because the last time is 23:59:59.999. That is about 3.47e14 ms; times 30,000 it is about
    // 1.04e19, above the 9.22e18 that a signed 64-bit number holds.
    const double span_ms = static_cast<double>(
        (sys_days{year{10000} / 1 / 1} - sys_days{year{-999} / 1 / 1}) / milliseconds{1} - 1);
    const double mean_ms = s.slides[1].total_ms / 30000.0;
    // A sum that wrapped round in 64 bits would come out negative here.
    EXPECT_GT(mean_ms, 0.0);
    // The room of 1e-12 is some 350 ms in 3.47e14. It allows for the rounding of a floating-point
    // sum, but not for one lost visit among the 30,000.
    EXPECT_LE(mean_ms, span_ms * (1 + 1e-12));
    EXPECT_GE(mean_ms, span_ms * (1 - 1e-12));
}

TEST(VisitSummary, NamesOfAnyLengthAndAnyBytesArePrintedWholeAndEscaped) {
    TempFolder folder;
    // Far wider than the name column, so a fixed buffer or a cut to the column's width would show.
    const std::string long_name(2000, 'N');
    std::ofstream(folder.file("v.csv"), std::ios::binary)
        << "2026-12-20T10:00:00.000Z,shown,1," << long_name << ",,,,\n"
        << "2026-12-20T10:00:01.000Z,shown,2,\"A\x1b[31mB\rC\",,,,\n"
        << "2026-12-20T10:00:02.000Z,end,2,,,,,\n";
    RunResult r = run(program("lumilog"), {folder.file("v.csv")});
    ASSERT_EQ(r.status, 0) << r.out;
    // The numbers follow the long name with their usual widths: one visit, 1.0 s until the second
    // slide is shown, no miss.
    EXPECT_NE(r.out.find("     1 " + long_name + "        1        1.0        0\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << "no escape reaches the terminal";
    EXPECT_EQ(r.out.find('\r'), std::string::npos);
    // Control bytes are printed as a backslash, x and two hex digits, while the printable rest of
    // the sequence stays as it is. The name can still be read but no longer steers the terminal.
    EXPECT_NE(r.out.find("A\\x1b[31mB\\x0dC"), std::string::npos) << r.out;
}

TEST(VisitSummary, OnlyRegularFilesAreRead) {
    TempFolder folder;
    ASSERT_EQ(::mkfifo(folder.file("fifo").c_str(), 0600), 0);
    // Each of these would go wrong if simply read: /dev/zero has no end, a FIFO without a writer
    // blocks when opened, and a folder holds no lines.
    for (const std::string& path : {std::string("/dev/zero"), folder.file("fifo"), folder.path()}) {
        SCOPED_TRACE(path);
        RunOptions o;
        // A run that hangs is ended after ten seconds and fails the test instead of stopping the
        // whole suite.
        o.timeout_seconds = 10;
        RunResult r = run(program("lumilog"), {path}, o);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "Can't read the log " + path + ": not a regular file\n");
    }
}

namespace {

// A device's log: a run of version V1 with `visits` visits of slide 1 (2 s each) and a click,
// then, after a reload, version V2 with one visit of slide 2.
std::string device_log(int visits) {
    // 64 characters, as long as a real version; they differ from the first one on, so the 12
    // characters the report prints tell them apart.
    const std::string v1(64, '1'), v2(64, '2');
    std::string log = "time,event,slide,slide_name,control,control_description,x,y,show,version,"
                      "missed\n"
                      "2027-01-01T10:00:00.000Z,start,,,,,,,SHOW," +
                      v1 + ",\n2027-01-01T10:00:00.000Z,loaded,,,,,,,SHOW," + v1 + ",\n";
    // Goes straight into the seconds of the time, so it has to stay below 60 with the 4 added at
    // the end: up to 27 visits fit. The tests use 1 to 3.
    int second = 0;
    for (int i = 0; i < visits; ++i) {
        char line[200];
        std::snprintf(line, sizeof line,
                      "2027-01-01T10:00:%02d.000Z,shown,1,TITLE,,,,,,,\n"
                      "2027-01-01T10:00:%02d.000Z,click,1,TITLE,1,Jump,5000,5000,,,\n",
                      second, second + 2);
        log += line;
        // The next visit starts at the second of this click, so each visit of the title lasts
        // exactly 2 s.
        second += 2;
    }
    char line[400];
    std::snprintf(line, sizeof line,
                  "2027-01-01T10:00:%02d.000Z,loaded,,,,,,,SHOW,%s,\n"
                  "2027-01-01T10:00:%02d.000Z,shown,2,MENU,,,,,,,\n"
                  "2027-01-01T10:00:%02d.000Z,end,2,MENU,,,,,,,\n",
                  second, v2.c_str(), second, second + 4);
    return log + line;
}

} // namespace

TEST(VisitSummary, ManyDevicesAreSummedByVersionAsTextAndJson) {
    TempFolder folder;
    std::vector<std::string> logs;
    for (int device = 1; device <= 3; ++device) {
        logs.push_back(folder.file("kiosk" + std::to_string(device) + ".csv"));
        // Device 1 has one title visit, device 2 two and device 3 three. The stream is closed at
        // the end of the statement, before lumilog reads the file.
        std::ofstream(logs.back(), std::ios::binary) << device_log(device);
    }
    RunResult r = run(program("lumilog"), logs);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("Visit logs of 3 devices\n"), std::string::npos) << r.out;
    for (int device = 1; device <= 3; ++device)
        EXPECT_NE(r.out.find(logs[device - 1]), std::string::npos) << r.out;
    // Six visits of the title across the devices, all of the first version; three of the menu,
    // all of the second.
    const size_t v1 = r.out.find("\nVersion 111111111111 SHOW\n");
    const size_t v2 = r.out.find("\nVersion 222222222222 SHOW\n");
    ASSERT_NE(v1, std::string::npos) << r.out;
    ASSERT_NE(v2, std::string::npos) << r.out;
    // The text is cut at the second version's heading, so each part can be checked for what must
    // not be in it: no menu under the first version and no title under the second.
    const std::string first = r.out.substr(v1, v2 - v1), second = r.out.substr(v2);
    EXPECT_NE(first.find("     1 TITLE                       6        2.0        0\n"),
              std::string::npos)
        << first;
    EXPECT_EQ(first.find("MENU"), std::string::npos) << first;
    EXPECT_NE(second.find("     2 MENU                        3        4.0        0\n"),
              std::string::npos)
        << second;
    EXPECT_EQ(second.find("TITLE"), std::string::npos) << second;

    // From here on logs[0] is the option and the paths start at logs[1], which is why the device
    // with index d is compared with logs[d + 1].
    logs.insert(logs.begin(), "--format=json");
    r = run(program("lumilog"), logs);
    ASSERT_EQ(r.status, 0) << r.out;
    nlohmann::json j = nlohmann::json::parse(r.out);
    ASSERT_EQ(j["devices"].size(), 3u);
    for (size_t d = 0; d < 3; ++d) {
        EXPECT_EQ(j["devices"][d]["log"], logs[d + 1]);
        // Device d of the array has d + 1 visits of the title and one of the menu; a device's
        // total goes across versions.
        EXPECT_EQ(j["devices"][d]["visits"], d + 2);
    }
    ASSERT_EQ(j["versions"].size(), 2u);
    EXPECT_EQ(j["versions"][0]["version"], std::string(64, '1'));
    EXPECT_EQ(j["versions"][0]["slides"][0]["visits"], 6);
    EXPECT_EQ(j["versions"][1]["slides"][0]["slide"], 2);
    // One click for each title visit, summed over the devices: 1 + 2 + 3.
    EXPECT_EQ(j["areas"][0]["clicks"], 6);

    // Replaces the option in place, so the same three logs are read again.
    logs[0] = "--format=csv";
    r = run(program("lumilog"), logs);
    ASSERT_EQ(r.status, 0) << r.out;
    // The row carries the whole version, not its first 12 characters, and the mean with three
    // decimals.
    EXPECT_NE(r.out.find("slide,,SHOW," + std::string(64, '2') + ",2,MENU,,,3,4.000,0\n"),
              std::string::npos)
        << r.out;
    // A format that doesn't exist is a wrong command line, status 2, even though the log itself
    // could be read.
    r = run(program("lumilog"), {"--format=xml", logs[1]});
    EXPECT_EQ(r.status, 2);
}
