// Every program that writes a file writes the same bytes for the same input: run twice, in two
// folders of other names and depths, at two other times (faketime), the files compare equal;
// with SOURCE_DATE_EPOCH the PDF's dates are that time and no other.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "tests/support/lvp_bytes.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_snapshot.h"
#include "tools/sld_writer.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps every byte as it is. A file that cannot be opened gives an empty string, so a
// comparison of two results proves something only when they are known not to be empty.
std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The inputs every writer reads: two slides, a show of them with every kind of control, a
// drawing and a picture to import, a help source.
void write_inputs(const std::string& folder) {
    // Makes the missing parents too, which "second/place two" needs.
    fs::create_directories(folder);
    for (const char* name : {"ONE", "TWO"}) {
        tools::SldBytes s;
        // The second letter chooses the colour: 'N' in ONE gives 1 and 'W' in TWO gives 4, so the
        // two slides differ in more than their text.
        s.header(4000, 3000).colour(name[1] == 'N' ? 1 : 4).rectangle(100, 100, 3900, 2900);
        s.fill({{700, 500}, {1500, 500}, {1500, 1300}, {700, 1300}}).colour(14);
        s.text(500, 2000, 300, name);
        ASSERT_TRUE(s.end().write(folder + "/" + name + ".SLD"));
    }
    LvpBytes::plain(1)
        .slide(1, "ONE")
        .jump(1, 2, {0, 0, 4999, 4999})
        .overlay(2, 2, {5000, 0, 9999, 4999})
        .command(3, "echo hello", true, {0, 5000, 4999, 9999})
        .slide(2, "TWO")
        .timed_jump(1, 1, 36)
        .previous(2, {0, 0, 10000, 10000})
        .end()
        .write(folder + "/SHOW.LVP");
    write_text(folder + "/drawing.svg",
               "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 400 300\">"
               "<rect x=\"20\" y=\"20\" width=\"200\" height=\"100\" fill=\"#c04000\"/>"
               "<path d=\"M10 290 L390 10\" stroke=\"#00ff00\" stroke-width=\"3\"/></svg>\n");
    // copy_file throws when the target is already there, so the inputs can be written only once
    // into a folder.
    fs::copy_file(std::string(LUMIVOX_SOURCE_DIR) + "/examples/colours.png", folder + "/photo.png");
    write_text(folder + "/help.txt", "@category 1 Slides\nThe slides of a show.\n@page\n"
                                     "Second page.\n@category 2 Controls\nAreas.\n");
}

// The steps run in order in one folder, so a later one can read what an earlier one wrote, as
// "sldlib -x" does with X.SLB. `output` is relative to that folder and is the only file compared.
struct Writer {
    const char* name;
    std::vector<std::string> steps; // program then arguments, one step a string, split at ' '
    const char* output;
};

// There is no quoting, so an argument cannot hold a space, and two spaces in a row would give an
// empty word. "lumipdf SHOW" becomes {"lumipdf", "SHOW"}.
std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> w;
    size_t at = 0;
    while (at < s.size()) {
        size_t end = s.find(' ', at);
        if (end == std::string::npos) end = s.size();
        w.push_back(s.substr(at, end - at));
        at = end + 1;
    }
    return w;
}

// faketime's library is preloaded before a sanitized program's own runtime: the sanitizer is
// told that this order is meant.
RunOptions at_other_time(const std::string& folder) {
    RunOptions options;
    options.cwd = folder;
    const char* asan = std::getenv("ASAN_OPTIONS");
    // Options already set are kept in front and joined with a colon: "a=1" becomes
    // "a=1:verify_asan_link_order=0". When the variable is unset or empty, no colon is written.
    options.env.push_back(std::string("ASAN_OPTIONS=") + (asan && *asan ? asan : "") +
                          (asan && *asan ? ":" : "") + "verify_asan_link_order=0");
    return options;
}

// Runs the writer's steps in the folder at the given time; the output's bytes.
std::string written(const Writer& w, const std::string& folder, const char* time) {
    for (const std::string& step : w.steps) {
        std::vector<std::string> args = words(step);
        // The program's name must be replaced before the time is inserted, which moves it to index
        // 1. faketime then gets the time, the program's path and its arguments, in that order.
        args[0] = program(args[0]);
        args.insert(args.begin(), time);
        RunResult r = run("/usr/bin/faketime", args, at_other_time(folder));
        // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
        EXPECT_EQ(r.status, 0) << step << ": " << r.out << r.err;
    }
    const std::string path = folder + "/" + w.output;
    EXPECT_TRUE(fs::exists(path)) << path;
    return file_bytes(path);
}

} // namespace

TEST(SameBytes, EveryWriterWritesTheSameFileInOtherFoldersAtOtherTimes) {
    TempFolder folder;
    // The second path is longer, one level deeper and has a space in it, so a folder name that
    // found its way into an output would make the two files differ.
    const std::string first = folder.file("first"), second = folder.file("second/place two");
    write_inputs(first);
    write_inputs(second);
    const Writer writers[] = {
        {"lumipdf", {"lumipdf SHOW"}, "SHOW.pdf"},
        {"lumipdf, 256 colours", {"lumipdf --colours 256 SHOW CAD"}, "CAD.pdf"},
        {"lumiweb", {"lumiweb SHOW"}, "SHOW.html"},
        {"lumiweb --sharp", {"lumiweb --sharp SHOW SHARP"}, "SHARP.html"},
        {"sldraw to PNG", {"sldraw ONE.SLD one.png"}, "one.png"},
        {"sldraw to SVG", {"sldraw ONE.SLD one.svg"}, "one.svg"},
        {"sldraw to PDF", {"sldraw ONE.SLD one.pdf"}, "one.pdf"},
        {"lumicomp", {"lumicomp SHOW COMP"}, "COMP.LVP"},
        {"lumimake", {"lumicomp SHOW MADE", "lumimake MADE PROG"}, "PROG"},
        {"sldlib", {"sldlib -c LIB.SLB ONE.SLD TWO.SLD"}, "LIB.SLB"},
        {"sldlib -x",
         {"sldlib -c X.SLB ONE.SLD TWO.SLD", "sldlib -x X.SLB TWO OUT.SLD"},
         "OUT.SLD"},
        {"sldimport of a drawing", {"sldimport drawing.svg DRAWN"}, "DRAWN.SLD"},
        {"sldimport of a picture", {"sldimport photo.png PHOTO"}, "PHOTO.SLD"},
        {"lumihelp", {"lumihelp help.txt LUMIEDIT.HLP"}, "LUMIEDIT.HLP"},
    };
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        const std::string a = written(w, first, "2001-02-03 04:05:06");
        const std::string b = written(w, second, "2031-10-11 12:13:14");
        // Two missing or empty outputs would compare equal, so this has to come first.
        ASSERT_FALSE(a.empty());
        // Comparing inside EXPECT_TRUE keeps the files' binary contents out of the failure
        // message; the two sizes are printed instead.
        EXPECT_TRUE(a == b) << "the two runs differ (" << a.size() << " and " << b.size()
                            << " bytes)";
    }
}

TEST(SameBytes, APdfIsDatedOnlyBySourceDateEpoch) {
    TempFolder folder;
    write_inputs(folder.path());
    ASSERT_EQ(run(program("lumipdf"), {"SHOW", "UNDATED"}).status, 0);
    // "Date" is part of both /CreationDate and /ModDate, so one search covers the two.
    EXPECT_EQ(file_bytes("UNDATED.pdf").find("Date"), std::string::npos);
    // The clock is put in 2031 and the epoch in 2001, so the dates show which of the two was used.
    RunOptions epoch = at_other_time(folder.path());
    epoch.env.push_back("SOURCE_DATE_EPOCH=981173106"); // 2001-02-03 04:05:06 UTC
    // The two outputs have different names, and their equality below shows that the name is not in
    // the file either.
    for (const char* out : {"DATED", "AGAIN"})
        ASSERT_EQ(run("/usr/bin/faketime", {"2031-10-11 12:13:14", program("lumipdf"), "SHOW", out},
                      epoch)
                      .status,
                  0);
    // The PDFs were written in the temporary folder and are read by a bare name, so that folder
    // has to be the test's own current directory too.
    const std::string dated = file_bytes("DATED.pdf");
    EXPECT_EQ(dated, file_bytes("AGAIN.pdf"));
    const std::string when = "(D:20010203040506Z)";
    size_t at = dated.find("/CreationDate");
    ASSERT_NE(at, std::string::npos);
    // "/CreationDate" is 13 characters long, so the comparison starts right after it; the 1 added
    // to the length is for the space before the date. "/ModDate" below has 8.
    EXPECT_EQ(dated.compare(at + 13, when.size() + 1, " " + when), 0);
    at = dated.find("/ModDate");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(dated.compare(at + 8, when.size() + 1, " " + when), 0);
    // The faked year must not show up anywhere in the file, not only in the two date entries.
    EXPECT_EQ(dated.find("2031"), std::string::npos);
}
