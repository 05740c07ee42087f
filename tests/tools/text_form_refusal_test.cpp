// The text forms say only what reads back: each case either round-trips byte for byte or is
// refused with its line, and every tool refuses an input that is no regular file at once.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/lvp_bytes.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_snapshot.h"

using namespace testing_support;

namespace {

struct TextCase {
    const char* what;
    std::string record; // the line after the form's first line
    // Empty: the text writes a file whose printed form writes the very same bytes back.
    // Otherwise what the refusal of line 2 says.
    std::string refusal;
};

} // namespace

TEST(TextForms, SlideTextRoundTripsOrRefusesTheLine) {
    TempFolder folder;
    const std::string long_line = "vector " + std::string(1000, 'x');
    const TextCase cases[] = {
        {"text inside the slide", "text 100 100 20 HELLO", ""},
        {"centred text inside the slide", "ctext 320 100 20 HELLO", ""},
        {"centred text whose strokes start left of 0", "ctext 20 100 20 HELLO",
         "sldtext: in.txt:2: the text's strokes leave the 16-bit range"},
        {"text past x = 32,767", "text 32700 100 20 HELLO",
         "sldtext: in.txt:2: the text's strokes leave the 16-bit range"},
        {"text past y = 32,767", "text 100 32760 20 HELLO",
         "sldtext: in.txt:2: the text's strokes leave the 16-bit range"},
        {"a NUL byte", std::string("text 100 100 20 A\0B", 19),
         "sldtext: in.txt:2: the line holds a NUL byte"},
        {"a long bad line, quoted in part", long_line,
         "sldtext: in.txt:2: bad record: " + long_line.substr(0, 80) + "...\n"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.what);
        write_text("in.txt", "header 639 479\n" + c.record + "\n");
        RunResult r = run(program("sldtext"), {"in.txt", "OUT.SLD"});
        if (!c.refusal.empty()) {
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.err.rfind(c.refusal, 0), 0u) << r.err;
            EXPECT_LT(r.err.size(), 250u) << "the message quotes at most 80 characters";
            EXPECT_FALSE(std::filesystem::exists("OUT.SLD"));
            continue;
        }
        ASSERT_EQ(r.status, 0) << r.err;
        RunResult printed = run(program("sldtext"), {"-d", "OUT.SLD"});
        ASSERT_EQ(printed.status, 0) << printed.err;
        write_text("back.txt", printed.out);
        ASSERT_EQ(run(program("sldtext"), {"back.txt", "BACK.SLD"}).status, 0);
        EXPECT_EQ(read_bytes("BACK.SLD"), read_bytes("OUT.SLD"));
        std::filesystem::remove("OUT.SLD");
    }
    // Extents whose plain aspect ratio (ten million times 8000 / 3) passes the header's 32-bit
    // field: refused unless the ratio is given, and given it reads back.
    write_text("in.txt", "header 8000 3\n");
    RunResult r = run(program("sldtext"), {"in.txt", "OUT.SLD"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "sldtext: in.txt:1: the extents' aspect ratio passes what the header's "
                     "field holds: give ratio=\n");
    write_text("in.txt", "header 8000 3 2 ratio=5\n");
    ASSERT_EQ(run(program("sldtext"), {"in.txt", "OUT.SLD"}).status, 0);
    EXPECT_EQ(run(program("sldtext"), {"-d", "OUT.SLD"}).out, "header 8000 3 2 ratio=5\nend\n");
}

TEST(TextForms, PresentationTextRoundTripsOrRefusesTheLine) {
    TempFolder folder;
    const std::string long_line = "jump " + std::string(1000, 'y');
    const TextCase cases[] = {
        {"a slide named data=12 X", "slide 1 \"data=12 X\"", ""},
        {"a slide named data=", "slide 1 \"data=\"", ""},
        {"a slide named data=12 with a data position", "slide 1 data=40 \"data=12\"", ""},
        {"a command holding a line break", "slide 1 A\ncommand 1 0 0 9 9 \"echo a\\x0ab\"", ""},
        {"a command holding an escape", "slide 1 A\ncommand 1 0 0 9 9 \"a\\x1b[2Jb\"", ""},
        {"a NUL byte in a name", std::string("slide 1 A\0B", 11),
         "lvptext: in.txt:2: the line holds a NUL byte"},
        {"a NUL byte written out", "slide 1 \"A\\x00B\"", "lvptext: in.txt:2: expected: slide"},
        {"a long bad line, quoted in part", long_line,
         "lvptext: in.txt:2: bad control (or no slide before it): " + long_line.substr(0, 80) +
             "...\n"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.what);
        write_text("in.txt", "first 1\n" + c.record + "\n");
        RunResult r = run(program("lvptext"), {"in.txt", "OUT"});
        if (!c.refusal.empty()) {
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.err.rfind(c.refusal, 0), 0u) << r.err;
            EXPECT_LT(r.err.size(), 250u) << "the message quotes at most 80 characters";
            EXPECT_FALSE(std::filesystem::exists("OUT.LVP"));
            continue;
        }
        ASSERT_EQ(r.status, 0) << r.err;
        RunResult printed = run(program("lvptext"), {"-d", "OUT"});
        ASSERT_EQ(printed.status, 0) << printed.err;
        write_text("back.txt", printed.out);
        RunResult back = run(program("lvptext"), {"back.txt", "BACK"});
        ASSERT_EQ(back.status, 0) << printed.out << back.err;
        EXPECT_EQ(read_bytes("BACK.LVP"), read_bytes("OUT.LVP")) << printed.out;
        std::filesystem::remove("OUT.LVP");
    }
}

// A device that never ends and a pipe nobody writes to, named as a tool's input: refused at once
// with the reason, where reading would grow without end or wait for ever.
TEST(TextForms, EveryToolRefusesAnInputThatIsNoRegularFile) {
    TempFolder folder;
    ASSERT_EQ(::mkfifo("PIPE.LVP", 0600), 0);
    ASSERT_EQ(::mkfifo("PIPE.SLB", 0600), 0);
    struct Case {
        const char* program;
        std::vector<std::string> args;
    };
    for (const std::string input : {"/dev/zero", "PIPE.LVP"}) {
        // A library and a presentation are named without their extension, which /dev/zero
        // does not have: their pipes stand in for it.
        const std::string library = "PIPE.SLB", presentation = "PIPE";
        const Case cases[] = {
            {"sldtext", {input, "OUT.SLD"}}, {"sldtext", {"-d", input}},
            {"lvptext", {input, "OUT"}},     {"lvptext", {"-d", presentation}},
            {"sldlib", {library}},           {"sldlib", {"-c", "OUT.SLB", input}},
            {"sldraw", {input, "OUT.png"}},  {"sldimport", {input, "OUT.SLD"}},
        };
        for (const Case& c : cases) {
            std::string line = c.program;
            for (const std::string& a : c.args)
                line += " " + a;
            SCOPED_TRACE(line);
            RunResult r = run(program(c.program), c.args);
            EXPECT_EQ(r.status, 1);
            const bool named = c.args[0] == presentation || c.args[0] == library ||
                               (c.args[0] == "-d" && c.program == std::string("lvptext"));
            EXPECT_NE(r.err.find(named ? "PIPE" : input), std::string::npos) << r.err;
            EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << r.err;
        }
    }
    RunResult help = run(program("lumihelp"), {"/dev/zero", "OUT.HLP"});
    EXPECT_EQ(help.status, 1);
    EXPECT_EQ(help.err, "lumihelp: cannot read /dev/zero: not a regular file\n");
    EXPECT_FALSE(std::filesystem::exists("OUT.HLP") || std::filesystem::exists("OUT.SLD") ||
                 std::filesystem::exists("OUT.LVP") || std::filesystem::exists("OUT.png"));
}

// sldlib prints the names a library holds with their control characters escaped.
TEST(TextForms, SlideLibraryListEscapesControlCharactersInNames) {
    TempFolder folder;
    write_text("in.txt", "header 639 479\nvector 1 1 5 5\n");
    ASSERT_EQ(run(program("sldtext"), {"in.txt", "A\x1b[2J.SLD"}).status, 0);
    ASSERT_EQ(run(program("sldlib"), {"-c", "LIB", "A\x1b[2J.SLD"}).status, 0);
    RunResult r = run(program("sldlib"), {"LIB"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\\x1b[2J"), std::string::npos) << r.out;
}
