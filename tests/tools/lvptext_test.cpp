// lvptext makes only files the programs read again: numbers from 1 to 32,767, and no more slides
// (or controls on a slide) than a file counts.
#include <fstream>
#include <gtest/gtest.h>
#include <string>

#include "tests/support/lvp_bytes.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"

using namespace testing_support;

namespace {

std::string slides(int count) {
    std::string text;
    for (int n = 1; n <= count; ++n)
        text += "slide " + std::to_string(n) + " A\n";
    return text;
}

std::string controls(int count) {
    std::string text = "slide 1 A\n";
    for (int n = 1; n <= count; ++n)
        text += "exit " + std::to_string(n) + " 0 0 10000 10000\n";
    return text;
}

} // namespace

TEST(LvpText, NumbersAndCountsStayWithinWhatAFileHolds) {
    struct Case {
        const char* name;
        std::string text;
        const char* said; // empty: written, and lumidump reads it
    };
    const Case cases[] = {
        {"the most slides", slides(32767), ""},
        // One more under a number already given: the count, not the number, is past the limit.
        {"one slide more", slides(32767) + "slide 1 A\n",
         "too many slides: a presentation holds at most 32,767"},
        {"the most controls", controls(32767), ""},
        {"one control more", controls(32767) + "exit 1 0 0 1 1\n",
         "too many controls: a slide holds at most 32,767"},
        {"slide 0", "slide 0 A\n", "expected: slide NUMBER NAME (NUMBER 1 to 32767)"},
        {"a negative slide", "slide -5 A\n", "expected: slide NUMBER NAME (NUMBER 1 to 32767)"},
        {"slide 32768", "slide 32768 A\n", "expected: slide NUMBER NAME (NUMBER 1 to 32767)"},
        {"control 0", "slide 1 A\nexit 0 0 0 1 1\n", "bad control (or no slide before it)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        std::ofstream(folder.file("show.txt")) << c.text;
        RunOptions here;
        here.cwd = folder.path();
        RunResult r = run(program("lvptext"), {"show.txt", "SHOW"}, here);
        if (!*c.said) {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(run(program("lumidump"), {"SHOW"}, here).status, 0);
            continue;
        }
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        EXPECT_FALSE(std::ifstream(folder.file("SHOW.LVP")).good()) << "nothing is written";
    }
}
