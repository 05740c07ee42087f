// Damaged presentation files given to every program: each says which file and what is wrong.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>

#include "tests/support/lvp_bytes.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_snapshot.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

struct Damage {
    const char* name;  // the presentation's name, NAME.LVP on disk
    // The text is complete from the file's name to the last character, since the tests compare
    // whole lines with it.
    const char* fault; // the words every program must give for it
};

// Writes the four damaged files; the slide they name exists, so only the damage can fail them.
void write_damaged_files() {
    std::ofstream("TEXT.LVP") << "hello\n";
    LvpBytes whole = LvpBytes::plain(1);
    whole.slide(1, "A").jump(1, 1).exit(2).end();
    // The slide record ends at byte 42, as the ODD file shows, so 50 bytes stop inside the first
    // control.
    std::vector<uint8_t> cut(whole.bytes().begin(), whole.bytes().begin() + 50);
    write_bytes("CUT.LVP", cut);
    // 0x50 where the first control should open: the byte after the slide record.
    LvpBytes::plain(1).slide(1, "A").raw({0x50}).i16(1).end().write("ODD.LVP");
    // One slide more than the format allows. The counter is an int because 32768 does not fit in
    // 16 bits, where it becomes -32768.
    LvpBytes many = LvpBytes::plain(1);
    for (int i = 1; i <= 32768; ++i)
        many.slide(static_cast<int16_t>(i), "A");
    many.end().write("MANY.LVP");
    write_bytes("A.SLD", {0x41, 0x75, 0x74, 0x6F});
}

// Offsets count from 0, so the file cut to 50 bytes lacks byte 50. The order matters as well: the
// dump test takes the MANY entry by its index, 3.
const Damage kDamage[] = {
    {"TEXT", "TEXT.LVP: not a presentation file"},
    {"CUT", "CUT.LVP: cut short at byte 50"},
    {"ODD", "ODD.LVP: byte 42 holds 0x50, which opens no record"},
    {"MANY", "MANY.LVP: Too many slides: a presentation holds at most 32,767."},
};

// A set, because a folder is listed in no fixed order. It compares names and not contents, so the
// tests read the presentation's bytes separately.
std::set<std::string> folder_names() {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator("."))
        names.insert(e.path().filename().string());
    return names;
}

// One line on the standard error, "PROGRAM: FAULT".
void expect_one_line(const RunResult& r, const std::string& program, const std::string& fault) {
    // The whole stream must equal this line, so a fault reported twice or any extra message fails.
    EXPECT_EQ(r.err, program + ": " + fault + "\n");
}

} // namespace

TEST(DamagedFiles, EveryConsoleProgramNamesTheFileAndTheFaultOnceAndWritesNothing) {
    TempFolder folder;
    write_damaged_files();
    struct Program {
        const char* name;
        int status;
        // The standard output as it always was for a file the reader refuses.
        const char* out;
    };
    // lumicheck answers a refused file with 2 where the others give 1. The first three print their
    // title before they read the file, so it stays on the standard output.
    const Program programs[] = {
        {"lumishow", 1, "\nLumivox 1.00\n"},
        {"lumicomp", 1, "Lumivox Presentation Compiler\n"},
        {"lumimake", 1, "Lumivox Self Propelled Presentation Utility\n"},
        {"lumiweb", 1, ""},
        {"lumicheck", 2, ""},
        {"lumipdf", 1, ""},
    };
    for (const Damage& d : kDamage) {
        // Taken once for each damaged file and compared after every program, so a change shows up
        // in the run that made it.
        const std::vector<uint8_t> before = read_bytes(std::string(d.name) + ".LVP");
        const std::set<std::string> names = folder_names();
        for (const Program& p : programs) {
            SCOPED_TRACE(std::string(p.name) + " " + d.name);
            RunOptions options;
            // No real screen is needed, which lets the programs that draw run here too.
            options.env = {"LUMIVOX_DISPLAY=headless"};
            RunResult r = run(program(p.name), {d.name}, options);
            EXPECT_EQ(r.status, p.status);
            expect_one_line(r, p.name, d.fault);
            EXPECT_EQ(r.out, p.out);
            EXPECT_EQ(folder_names(), names) << "nothing written";
            EXPECT_EQ(read_bytes(std::string(d.name) + ".LVP"), before);
        }
    }
}

TEST(DamagedFiles, TheDumpListsUpToTheDamageAndGivesTheFaultOnTheStandardError) {
    TempFolder folder;
    write_damaged_files();
    const std::string head = "Lumivox Presentation Dump\n\nListing file: ";
    const std::string listed = "\n\nFirst Slide: 1\n\nSlide(1): A";
    struct Case {
        const char* name;
        // Nothing follows the code, not even a line end. The cut file gives -1 for the end of the
        // file, and ODD gives 80, which is 0x50 in decimal.
        std::string out;
    } cases[] = {
        {"TEXT", head + "TEXT.LVP\n"},
        {"CUT", head + "CUT.LVP" + listed + "\nBad Code: -1"},
        {"ODD", head + "ODD.LVP" + listed + "\nBad Code: 80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunResult r = run(program("lumidump"), {c.name});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, c.out);
        // The names are compared as strings, not as pointers. Every case here is also in kDamage,
        // so the search finds an entry and the result can be used.
        const Damage* d =
            std::find_if(std::begin(kDamage), std::end(kDamage),
                         [&](const Damage& x) { return std::string(x.name) == c.name; });
        expect_one_line(r, "lumidump", d->fault);
    }
    // The listing shows every slide of an over-full file, but says that nothing else reads it.
    RunResult r = run(program("lumidump"), {"MANY"});
    EXPECT_EQ(r.status, 1);
    // Slide 32768 appears under its wrapped number, -32768. The listing then runs on to its last
    // line, yet the status is 1.
    EXPECT_NE(r.out.find("\nSlide(32767): A\nSlide(-32768): A"), std::string::npos);
    EXPECT_NE(r.out.find("\n\nLumivox 1.00\n"), std::string::npos);
    expect_one_line(r, "lumidump", kDamage[3].fault);
}

TEST(DamagedFiles, TheDesignerShowsTheFaultInAnErrorBoxAndStaysWithoutAFile) {
    TempFolder folder;
    write_damaged_files();
    // A command of 200 characters, past the 119 the format holds.
    LvpBytes::plain(1)
        .slide(1, "A")
        .command(1, std::string(200, 'x'), false)
        .end()
        .write("LONG.LVP");
    struct Case {
        const char* name;
        std::string fault;
    };
    std::vector<Case> cases;
    for (const Damage& d : kDamage)
        cases.push_back({d.name, d.fault});
    // Byte 42 is where the command's record opens, straight after the slide record, and not where
    // the text passes its limit.
    cases.push_back({"LONG", "LONG.LVP: a text longer than 119 characters at byte 42"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The box is captured while the fault is on show. The Enter after it closes the box, the
        // second capture shows the screen behind it, and Q with Enter leaves the program.
        std::ofstream("script.txt") << "key Enter\nsnap box\nkey Enter\nsnap after\nkey Q\nkey "
                                       "Enter\n";
        RunOptions options;
        // The script and both captures live in the test's folder, which is why box.txt and
        // after.txt can be read by bare name below.
        options.env = {"LUMIVOX_DISPLAY=headless", "LUMIVOX_CLOCK=virtual",
                       "LUMIVOX_INPUT=" + folder.file("script.txt"),
                       "LUMIVOX_SNAPSHOTS=" + folder.path()};
        const std::vector<uint8_t> before = read_bytes(std::string(c.name) + ".LVP");
        RunResult r = run(program("lumiedit"), {c.name}, options);
        // A damaged file is no failure of the designer itself: it goes on running and ends
        // normally when told to quit.
        EXPECT_EQ(r.status, 0) << r.err;
        std::vector<std::string> box = file_lines("box.txt");
        // All 25 rows must be there before rows 7 and 9 are looked at by index.
        ASSERT_EQ(box.size(), 25u);
        EXPECT_NE(box[7].find("Uh oh..."), std::string::npos) << box[7];
        EXPECT_NE(box[9].find(c.fault), std::string::npos) << box[9];
        EXPECT_TRUE(lines_hold(file_lines("after.txt"), "Current File:      <None>"));
        EXPECT_EQ(read_bytes(std::string(c.name) + ".LVP"), before);
    }
}
