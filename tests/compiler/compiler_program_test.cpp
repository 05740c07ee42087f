// lumicomp as a program: both forms, data positions, 0xC2 bytes in fields, failures that lose
// nothing.
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/error_report.h"
#include "core/presentation.h"
#include "core/presentation_reader.h"
#include "tests/support/lvp_bytes.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"

using namespace testing_support;

namespace {

// The bytes are a pattern, not a real slide: seed 1 gives 1, 14, 27 and so on, modulo 256. Two
// different seeds differ at every index, so a slide put in another's place is noticed.
std::vector<uint8_t> slide_bytes(uint8_t seed, size_t size) {
    std::vector<uint8_t> b(size);
    for (size_t i = 0; i < size; ++i)
        b[i] = static_cast<uint8_t>(seed + i * 13);
    return b;
}

// Without an input the program finds its standard input at the end at once, which it takes as a no
// to any question.
RunResult compile(const std::vector<std::string>& args, const std::string& input = "") {
    RunOptions options;
    options.input = input;
    return run(program("lumicomp"), args, options);
}

// Reads a compiled file and checks that every slide's data position holds its slide file.
void expect_compiled(const std::string& name, const std::vector<std::vector<uint8_t>>& slides) {
    // The file is read twice: as plain bytes here, and through the reader for the data positions.
    // Comparing the two ties each position to what really lies there.
    std::vector<uint8_t> file = read_bytes(name + ".LVP");
    core::Presentation presentation;
    core::Report report;
    // The count must match and be at least 1 for the callers' lists, since the size check further
    // down uses the first slide without asking whether there is one.
    ASSERT_EQ(core::read_presentation(presentation, name.c_str(), -1, report),
              static_cast<int16_t>(slides.size()));
    EXPECT_TRUE(presentation.compiled);
    size_t i = 0;
    for (const core::Slide* s = presentation.slides; s; s = s->next, ++i) {
        // These three bounds come before the comparison, which would otherwise run past the list
        // of slides or the end of the file.
        ASSERT_LT(i, slides.size());
        ASSERT_GE(s->data_offset, 0);
        ASSERT_LE(s->data_offset + slides[i].size(), file.size());
        EXPECT_TRUE(std::equal(slides[i].begin(), slides[i].end(), file.begin() + s->data_offset))
            << "slide " << i;
    }
    size_t total = 0;
    for (const auto& s : slides)
        total += s.size();
    // The data must fill the file exactly from the first slide's position on: for slides of 3000
    // and 70000 bytes the size is that position plus 73000, with no gap and nothing after the
    // last.
    EXPECT_EQ(file.size(), static_cast<size_t>(presentation.slides->data_offset) + total);
    core::free_presentation(presentation);
    // Reading a compiled show leaves its stream open for the slide data, so closing it is a step
    // of its own besides freeing the slides.
    core::close_presentation_file(presentation);
    presentation.compiled = false;
}

// The second name has a DOS backslash and both are in capitals, while the files on the disk are in
// lower case, so the compiler has to find them regardless of case and separator.
LvpBytes two_slides() {
    LvpBytes b = LvpBytes::plain(1);
    b.slide(1, "ONE").jump(1, 2).slide(2, "SLIDES\\TWO").previous(1);
    return b.end();
}

void write_slides() {
    ::mkdir("slides", 0755);
    write_bytes("one.sld", slide_bytes(1, 3000));
    // 70000 bytes are more than 16 bits can count, so a size or position cut to 16 bits would
    // show.
    write_bytes("slides/two.sld", slide_bytes(2, 70000));
}

} // namespace

TEST(CompilerProgram, OneArgumentReplacesTheInputWithoutAsking) {
    TempFolder folder;
    write_slides();
    two_slides().write("SHOW.LVP");
    // No answer is supplied: had the program asked, it would have taken the silence as a no and
    // ended with status 1.
    RunResult r = compile({"show"});
    EXPECT_EQ(r.status, 0) << r.out;
    // Each slide as the file found for it: ONE and SLIDES\TWO are one.sld and slides/two.sld.
    EXPECT_EQ(r.out, "Lumivox Presentation Compiler\n\n\nIncluding file: one.sld"
                     "\nIncluding file: slides/two.sld\n\nLumivox 1.00\n");
    expect_compiled("SHOW", {slide_bytes(1, 3000), slide_bytes(2, 70000)});
    EXPECT_FALSE(std::filesystem::exists("LUMIVX$$.LVP"));
}

TEST(CompilerProgram, TwoArgumentsAskBeforeReplacingTheOutput) {
    TempFolder folder;
    write_slides();
    two_slides().write("SHOW.LVP");
    RunResult r = compile({"SHOW", "OUT"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(read_bytes("SHOW.LVP"), two_slides().bytes()) << "the input is left alone";
    // OUT.LVP did not exist yet, so this run asked nothing. Its result is the measure for the
    // later runs that do replace the file.
    std::vector<uint8_t> compiled = read_bytes("OUT.LVP");

    write_bytes("OUT.LVP", {1, 2, 3});
    // The x and the line end are no answers: the output shows two bells and then the N that
    // counted. The question names out.LVP as typed although the file found is OUT.LVP.
    r = compile({"SHOW", "out"}, "x\nn");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("OK to overwrite file: out.LVP (Y/N)? \a\a"
                         "N"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(read_bytes("OUT.LVP"), (std::vector<uint8_t>{1, 2, 3}));

    r = compile({"SHOW", "OUT"}, "y");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(read_bytes("OUT.LVP"), compiled);

    r = compile({"SHOW", "OUT"}, "");
    EXPECT_EQ(r.status, 1) << "no answer at all counts as no";
    EXPECT_EQ(read_bytes("OUT.LVP"), compiled);
}

// 0xC2 is the byte that opens a slide record. Here it also fills numbers, rectangles, a delay, a
// command, a name and the old data positions, so a compiler that looked for the byte instead of
// walking the records would write positions into the wrong places.
TEST(CompilerProgram, ByteC2InAnyFieldDoesNotMisplaceDataPositions) {
    TempFolder folder;
    // The literal is split because a hex escape takes all the hex digits that follow, and the A of
    // the name would be one of them.
    write_bytes("\xC2"
                "A.SLD",
                slide_bytes(3, 100));
    // The size is 0xC2 too, so the third slide's data lies 194 bytes after the second's.
    write_bytes("B.SLD", slide_bytes(4, 0xC2));
    write_bytes("C.SLD", slide_bytes(5, 10));
    LvpBytes b = LvpBytes::plain(static_cast<int16_t>(0xC2C2));
    b.slide(static_cast<int16_t>(0xC2C2),
            "\xC2"
            "A",
            static_cast<int32_t>(0xC2C2C2C2))
        .jump(static_cast<int16_t>(0xC2), static_cast<int16_t>(0xC2C2),
              {static_cast<int16_t>(0xC2C2), static_cast<int16_t>(0xC2C2),
               static_cast<int16_t>(0xC2C2), static_cast<int16_t>(0xC2C2)})
        .timed_jump(2, 1, static_cast<int32_t>(0xC2C2C2C2))
        .command(3, "\xC2\xC2\xC2", true)
        .slide(0xC2, "B", 0x00C2C2C2)
        .slide(3, "C")
        .end();
    b.write("TRICKY.LVP");
    RunResult r = compile({"TRICKY", "DONE"});
    ASSERT_EQ(r.status, 0) << r.out;
    expect_compiled("DONE", {slide_bytes(3, 100), slide_bytes(4, 0xC2), slide_bytes(5, 10)});
}

TEST(CompilerProgram, FailuresLeaveInputAndOutputUntouched) {
    TempFolder folder;
    write_slides();
    LvpBytes compiled;
    // The tag at the end is what makes this show compiled, so compiling it again has to be
    // refused.
    compiled.header(true).start(1).slide(1, "ONE", 44).end(true);
    compiled.write("DONE.LVP");
    LvpBytes missing_slide = LvpBytes::plain(1);
    // ONE is found and NOWHERE is not, so the failure comes at the second slide, when the first
    // has already been dealt with.
    missing_slide.slide(1, "ONE").slide(2, "NOWHERE").end();
    missing_slide.write("GAP.LVP");
    LvpBytes::plain(1).end().write("EMPTY.LVP");
    write_bytes("KEEP.LVP", {7, 7, 7});

    struct Case {
        std::vector<std::string> args;
        const char* message;
        int status = 1;
    };
    // KEEP.LVP exists and each run is given a "y", so it is the failure and not a refusal that has
    // to spare the file. GAP alone is the form that would replace its own input.
    const Case cases[] = {
        {{}, "lumicomp: no name given\nUsage: lumicomp NAME [OUT]\n", 2},
        {{"A", "B", "C"}, "lumicomp: one name too many: C\nUsage: lumicomp NAME [OUT]\n", 2},
        {{"DONE", "KEEP"}, "\nThis presentation is already compiled."},
        {{"ABSENT", "KEEP"}, "Can't find file: ABSENT.LVP"},
        {{"EMPTY", "KEEP"}, ""},
        {{"GAP", "KEEP"}, "Can't find slide file NOWHERE.SLD."},
        {{"GAP"}, "Can't find slide file NOWHERE.SLD."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        RunResult r = compile(c.args, "y");
        EXPECT_EQ(r.status, c.status);
        // Mistakes in the command line go to the standard error with status 2; what goes wrong in
        // the work itself is told on the standard output with status 1.
        EXPECT_NE((c.status == 2 ? r.err : r.out).find(c.message), std::string::npos)
            << r.out << r.err;
        EXPECT_EQ(read_bytes("KEEP.LVP"), (std::vector<uint8_t>{7, 7, 7}));
        EXPECT_EQ(read_bytes("DONE.LVP"), compiled.bytes());
        EXPECT_EQ(read_bytes("GAP.LVP"), missing_slide.bytes());
        EXPECT_FALSE(std::filesystem::exists("LUMIVX$$.LVP"));
    }
}

TEST(CompilerProgram, WriteLimitHalfWayKeepsTheInput) {
    TempFolder folder;
    write_slides();
    two_slides().write("SHOW.LVP");
    // Taken as bytes, the limits fall in three places: 10 within the header text, 2000 within the
    // 3000 bytes of the first slide, and 40000 within the second slide. In the one-name form the
    // input must survive each of them.
    for (long limit : {10L, 2000L, 40000L}) {
        SCOPED_TRACE(limit);
        RunOptions options;
        options.file_size_limit = limit;
        RunResult r = run(program("lumicomp"), {"SHOW"}, options);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.out.find("Can't write file: "), std::string::npos) << r.out;
        EXPECT_EQ(read_bytes("SHOW.LVP"), two_slides().bytes());
        EXPECT_FALSE(std::filesystem::exists("LUMIVX$$.LVP"));
    }
}
