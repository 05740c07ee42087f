// lumiweb on input it must not trust: offsets that claim more than the file holds.
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <string>

#include "tests/support/lvp_bytes.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// The peak resident size in kilobytes that /usr/bin/time -v reports, or -1.
long peak_kilobytes(const std::string& report) {
    std::smatch m;
    static const std::regex kPeak("Maximum resident set size \\(kbytes\\): ([0-9]+)");
    return std::regex_search(report, m, kPeak) ? std::stol(m[1]) : -1;
}

} // namespace

// A compiled file of 93 bytes whose second slide claims its block starts near 2 GB: the first
// block would run "up to the next block", far past the end of the file. It ends at the file's
// end instead, and the second, which lies past it, is the slide refused.
TEST(WebInput, AnOffsetPastTheFileIsRefusedBeforeAnythingIsAllocated) {
    TempFolder folder;
    LvpBytes b;
    b.header(true).start(1).slide(1, "A", 62).slide(2, "B", 0x7FFFFFF0).end(true);
    ASSERT_EQ(b.size(), 62u);
    while (b.size() < 93)
        b.raw({0});
    b.write("DAMAGED.LVP");
    ASSERT_TRUE(fs::exists("/usr/bin/time")) << "the time package must be installed";
    RunOptions here;
    here.cwd = folder.path();
    RunResult r = run("/usr/bin/time", {"-v", program("lumiweb"), "DAMAGED"}, here);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("Can't read the data of slide 2."), std::string::npos) << r.out;
    const long peak = peak_kilobytes(r.err);
    ASSERT_GT(peak, 0) << r.err;
    EXPECT_LT(peak, 50 * 1024) << "kilobytes at the peak";
    EXPECT_FALSE(fs::exists("DAMAGED.html"));
}

// A page written is said: which file, how large, how many slides.
TEST(WebInput, ASuccessSaysWhatWasWritten) {
    TempFolder folder;
    folder.copy_examples(
        {"DEMO.LVP", "title.sld", "menu.sld", "shapes.sld", "clock.sld", "badge.sld"});
    RunOptions here;
    here.cwd = folder.path();
    RunResult r = run(program("lumiweb"), {"DEMO", "garden"}, here);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "");
    std::string size = std::to_string(fs::file_size(folder.file("garden.html")));
    for (size_t at = size.size(); at > 3; at -= 3)
        size.insert(at - 3, ",");
    EXPECT_EQ(r.err, "lumiweb: wrote garden.html (" + size + " bytes, 5 slides)\n");
}
