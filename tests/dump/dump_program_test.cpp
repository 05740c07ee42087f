// lumidump as a program: exact listings, errors, and survival of damaged files.
#include <gtest/gtest.h>
#include <regex>

#include "tests/support/lvp_bytes.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"

using namespace testing_support;

namespace {

// The two-slide sample: slide 1 jumps to 2 and runs a command, slide 2 goes back.
LvpBytes sample(bool compiled) {
    // The builder calls chain, and the compiled flag goes to the header, to both slides and to the
    // end, so one flag switches the whole sample. A control's first argument is the number printed
    // before it: jump(1, 2) is listed as " (1)Jump to Slide: (2)".
    LvpBytes b;
    b.header(compiled).start(1);
    b.slide(1, "TITLE", compiled ? 200 : -1).jump(1, 2).command(2, "DIR", true);
    b.slide(2, "C:\\SLIDES\\PAGE2", compiled ? 300 : -1).previous(1);
    return b.end(compiled);
}

// The memory figure varies with the allocator: it is checked for shape and then blanked.
std::string without_core_figure(const std::string& out) {
    // Digits of any count match, even a lone 0, so a build whose figure is not checked still
    // compares equal. A line of another shape is left as it stands, and the exact comparison then
    // fails.
    return std::regex_replace(out, std::regex("Approximate core: [0-9]+\\."),
                              "Approximate core: N.");
}

// The name goes in without its extension: the program puts it in capitals and adds .LVP, so "demo"
// opens DEMO.LVP.
RunResult dump(const std::string& name) {
    return run(program("lumidump"), {name});
}

} // namespace

TEST(DumpProgram, ListsTheSampleExactly) {
    TempFolder folder;
    sample(false).write("DEMO.LVP");
    RunResult r = dump("demo");
    EXPECT_EQ(r.status, 0);
#ifndef __SANITIZE_ADDRESS__
    // The sanitizer's allocator keeps its own books, where the heap's growth cannot be seen.
    EXPECT_TRUE(std::regex_search(r.out, std::regex("Approximate core: [1-9][0-9]*\\.")));
#endif
    // The whole output is compared, blank lines included, so any change of wording or spacing in
    // the program must be made here too.
    EXPECT_EQ(without_core_figure(r.out), "Lumivox Presentation Dump\n"
                                          "\n"
                                          "Listing file: DEMO.LVP\n"
                                          "\n"
                                          "First Slide: 1\n"
                                          "\n"
                                          "Slide(1): TITLE\n"
                                          " (1)Jump to Slide: (2)\n"
                                          " (2)External Command: DIR, with Pause\n"
                                          "Slide(2): C:\\SLIDES\\PAGE2\n"
                                          " (1)Jump to Previous Slide\n"
                                          "\n"
                                          "Approximate core: N.\n"
                                          "\n"
                                          "Lumivox 1.00\n");
}

TEST(DumpProgram, CompiledFileGetsItsLineBeforeTheMemoryLine) {
    TempFolder folder;
    sample(true).write("DEMO.LVP");
    RunResult r = dump("DEMO");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(without_core_figure(r.out).find(" (1)Jump to Previous Slide\n"
                                              "\n"
                                              "File is compiled.\n"
                                              "Approximate core: N.\n"),
              std::string::npos)
        << r.out;
}

TEST(DumpProgram, ErrorsAndPartialListings) {
    TempFolder folder;
    struct Case {
        const char* what;
        LvpBytes bytes;
        int status;
        const char* tail; // the end of the output
    };
    // Without end() the file runs out where another tag is due, and the listing reports code -1.
    LvpBytes no_end = LvpBytes::plain(1);
    no_end.slide(1, "A").exit(1);
    LvpBytes bad_code = LvpBytes::plain(1);
    // 0xC8 is 200 in decimal, the number the listing prints.
    bad_code.slide(1, "A").raw({0xC8});
    LvpBytes empty = LvpBytes::plain(1);
    empty.end();
    // The delay is stored in clock ticks, about 18.2 to the second: 182 / 18.2 gives the 10.0s
    // listed. Control 7 follows control 1 directly, and slide 99 does not exist; neither makes the
    // dump fail.
    LvpBytes timed = LvpBytes::plain(4);
    timed.slide(4, "T").timed_overlay(1, 4, 182).jump(7, 99).end();
    LvpBytes no_format;
    no_format.header().raw({0xC1, 0xC3});
    LvpBytes orphan = LvpBytes::plain(1);
    orphan.exit(1).end();
    const Case cases[] = {
        {"ends after its last control", no_end, 1, "Slide(1): A\n (1)Program Exit\nBad Code: -1"},
        {"a byte that is no tag", bad_code, 1, "Slide(1): A\nBad Code: 200"},
        {"no records", empty, 0, "First Slide: 1\n\n\nApproximate core: N.\n\nLumivox 1.00\n"},
        {"timed overlay, gaps and a missing target", timed, 0,
         " (1)10.0s delay, Overlay Slide: (4)\n (7)Jump to Slide: (99)\n"},
        {"no format tag", no_format, 1, "Listing file: BAD.LVP\n"},
        {"control before any slide", orphan, 1, "First Slide: 1\n\nBad Code: 199"},
    };
    // The ASSERT_GE below guards the subtraction: with output shorter than the tail, the unsigned
    // difference would wrap round and substr would throw.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.bytes.write("BAD.LVP");
        RunResult r = dump("bad");
        EXPECT_EQ(r.status, c.status);
        std::string out = without_core_figure(r.out);
        std::string tail = c.tail;
        ASSERT_GE(out.size(), tail.size()) << out;
        // A good listing goes on to its closing lines, so the text may stand anywhere in it. After
        // an error nothing more may follow, not even a newline after the code.
        if (c.status == 0) {
            EXPECT_NE(out.find(tail), std::string::npos) << out;
        } else {
            EXPECT_EQ(out.substr(out.size() - tail.size()), tail) << out;
        }
    }
}

TEST(DumpProgram, UsageAndMissingFile) {
    TempFolder folder;
    // No name and two names stand on either side of the single one accepted. Wrong usage gives
    // status 2 and writes to the error stream only.
    for (auto args : {std::vector<std::string>{}, std::vector<std::string>{"A", "B"}}) {
        RunResult r = run(program("lumidump"), args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("\nUsage: lumidump NAME\n"), std::string::npos) << r.err;
    }
    RunResult r = dump("missing");
    EXPECT_EQ(r.status, 1);
    // A file that cannot be opened gives status 1, and its message goes to standard output, under
    // the title line.
    EXPECT_EQ(r.out, "Lumivox Presentation Dump\nCan't open file: MISSING.LVP\n");
}
