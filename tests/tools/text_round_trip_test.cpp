// The text forms both ways: every slide and presentation printed by -d writes its bytes back.
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

#include "core/presentation.h"
#include "tests/support/lvp_bytes.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"
#include "tools/presentation_text_form.h"
#include "tools/slide_text_form.h"

using namespace testing_support;

namespace {

// Options that run a program in the folder.
RunOptions here(const TempFolder& folder) {
    RunOptions options;
    options.cwd = folder.path();
    return options;
}

// The slide's text form, and the bytes that text parses into.
struct SlideTrip {
    // The first two fields are filled in every case. The bytes are taken over just when the parser
    // accepts the end of the text, so after a refusal they stay empty and can't match a real
    // slide.
    bool printed = false;
    std::string text;
    std::vector<uint8_t> back;
};

// Prints the slide, then feeds the printed text to a fresh parser, so nothing but the text itself
// can carry the bytes across. The caller still has to check that the printing succeeded before it
// trusts the rest.
SlideTrip slide_trip(const std::vector<uint8_t>& slide) {
    SlideTrip t;
    std::ostringstream out;
    std::string error;
    t.printed = tools::print_slide_text(slide, out, error);
    t.text = out.str();
    tools::SlideTextParser parser;
    std::istringstream in(t.text);
    std::string line;
    // getline takes the newline off, so the parser gets bare lines. A refused line is recorded as
    // a failure and the loop goes on, so one run names each bad line; a fatal ASSERT can't be used
    // here, as the function returns a value.
    while (std::getline(in, line))
        if (!parser.line(line, error)) ADD_FAILURE() << error << ": " << line;
    if (parser.finish(error)) t.back = parser.bytes();
    return t;
}

// The extension asked for has to be lower-case and with its dot: the file's own one is lowered
// before the comparison, so ".sld" finds both menu.sld and MENU.SLD.
std::vector<std::string> files_under(const std::string& folder, const std::string& ext) {
    std::vector<std::string> found;
    // A folder that is absent gives an empty list. Without this test the iterator's constructor
    // would throw and end the test with an exception.
    if (!std::filesystem::is_directory(folder)) return found;
    for (auto& e : std::filesystem::recursive_directory_iterator(folder)) {
        std::string x = e.path().extension();
        std::transform(x.begin(), x.end(), x.begin(), ::tolower);
        if (x == ext) found.push_back(e.path());
    }
    // The order in which a directory is walked is unspecified; sorting gives the same order, and
    // so the same first failure, on each run.
    std::sort(found.begin(), found.end());
    return found;
}

// The search starts again one character after the last match, so overlapping matches count too:
// "aa" is found twice in "aaa". It matches inside longer words as well. The word must not be
// empty, or every position would count.
size_t count_of(const std::string& text, const std::string& word) {
    size_t n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++n;
    return n;
}

TEST(SlideText, EverySlideOfTheProjectAndOfRealCadProgramsComesBackByteForByte) {
    std::vector<std::string> slides = files_under(LUMIVOX_OWN_SLIDES, ".sld");
    for (const std::string& s : files_under(LUMIVOX_BIN_DIR "/../examples", ".sld"))
        slides.push_back(s);
    // These slides are optional: without them the test says so and goes on with the others.
    std::vector<std::string> shared = files_under(LUMIVOX_SHARED_SLIDES, ".sld");
    if (shared.empty()) std::printf("../shared/slides is absent: its slides are not tried\n");
    slides.insert(slides.end(), shared.begin(), shared.end());
    // Guards against an empty run: if the folders were wrong, the loop below would have nothing to
    // compare and the test would pass.
    ASSERT_GE(slides.size(), 6u);
    for (const std::string& path : slides) {
        SCOPED_TRACE(path);
        std::vector<uint8_t> bytes = read_bytes(path);
        SlideTrip t = slide_trip(bytes);
        // A slide that isn't printed ends the whole test, since there is nothing to compare. The
        // checks after it let the loop go on to the next slide.
        ASSERT_TRUE(t.printed);
        EXPECT_EQ(t.back, bytes);
        // Files written by CAD programs need no raw bytes: every record has its line.
        EXPECT_EQ(count_of(t.text, "bytes"), 0u);
    }
}

// Each case builds a slide byte by byte, sends it through slide_trip and asks for two things: the
// same bytes back, and a given piece of text. The second is needed because a printer that wrote
// everything as raw bytes would pass the first.
TEST(SlideText, EveryRecordKindAndHeaderFieldHasItsLineAndComesBack) {
    struct Case {
        const char* name;
        tools::SldBytes slide;
        // It is searched for as a substring, so it may be the start of a line or span two. A
        // newline inside it pins what comes next: "vector 1 1 2 2\nno-end" fails if anything
        // stands between the two.
        const char* expected_line; // a line the text must hold
    };
    // At level 1 the ratio comes from old_ratio, a floating-point value printed as 1.3. The level
    // 2 header below uses the whole number in ratio instead. Both need ratio_set, and both print
    // under the same word.
    tools::SldHeader old_ratio;
    old_ratio.high_x = 640;
    old_ratio.high_y = 480;
    old_ratio.level = 1;
    old_ratio.ratio_set = true;
    old_ratio.old_ratio = 1.3;
    old_ratio.fill_flag = 2;
    old_ratio.filler = 7;
    // The level isn't set here, and the expected line shows the default, 2. The test word is
    // printed in decimal: 0x4321 is 17185.
    tools::SldHeader odd_test;
    odd_test.high_x = 100;
    odd_test.high_y = 100;
    odd_test.test_set = true;
    odd_test.test = 0x4321;
    odd_test.ratio_set = true;
    odd_test.ratio = -5;
    std::vector<Case> cases;
    cases.push_back({"level 1", tools::SldBytes().header(639, 479, 1).vector(1, 2, 3, 4).end(),
                     "header 639 479 1"});
    cases.push_back({"level 1, its own ratio, fill flag and filler",
                     tools::SldBytes().header(old_ratio).end(),
                     "header 640 480 1 ratio=1.3 fill=2 filler=7"});
    // Numbers that need two bytes make a wrong byte order visible: 300 is 0x012C, and read the
    // other way round it would be 0x2C01, or 11265.
    cases.push_back({"big-endian",
                     tools::SldBytes()
                         .header(639, 479, 2, true)
                         .colour(3)
                         .vector(300, 2, -2000, 4)
                         .offset_vector(-1, 2, -3, 4)
                         .endpoint_vector(5, -6)
                         .fill({{1, 2}, {300, 2}, {300, 400}})
                         .end(),
                     "header 639 479 2 big-endian"});
    cases.push_back({"another byte-order word, a negative ratio",
                     tools::SldBytes().header(odd_test).end(),
                     "header 100 100 2 ratio=-5 test=17185"});
    // -128 and 127 are the ends of a signed byte, so a parser or printer that took these offsets
    // as unsigned would be caught here.
    cases.push_back({"offset and endpoint vectors",
                     tools::SldBytes()
                         .header(99, 99)
                         .offset_vector(-128, 127, 0, -1)
                         .endpoint_vector(-128, 127)
                         .end(),
                     "offset -128 127 0 -1"});
    // The count of 4 doesn't match the three vertices, and the start and end values are given by
    // hand too. All three have to be in the text, because the vertices alone wouldn't bring these
    // bytes back.
    cases.push_back({"a fill as current CAD programs write it",
                     tools::SldBytes()
                         .header(99, 99)
                         .fill_exact({{1, 1}, {50, 1}, {50, 50}}, 4, -2, 50, -50, {})
                         .end(),
                     "fill 1 1 50 1 50 50 count=4 start=-2 end=50,-50"});
    // The newline after the last vertex shows that an ordinary fill prints no count, start or end.
    // Ten vertices still fit on a fill line, while the case of twelve below falls back to raw
    // bytes.
    cases.push_back(
        {"a fill of 10 vertices",
         tools::SldBytes()
             .header(99, 99)
             .fill(
                 {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 5}, {4, 9}, {3, 9}, {2, 9}, {-1, 9}})
             .end(),
         "fill 0 0 1 0 2 0 3 0 4 0 5 5 4 9 3 9 2 9 -1 9\n"});
    // 255 is the largest colour a byte holds. The end record's first byte is printed when it is
    // given, as in "end 9"; a plain end prints the bare word, as the case with trailing bytes
    // shows.
    cases.push_back({"colour 255 and an end record with a first byte",
                     tools::SldBytes().header(99, 99).colour(255).end(9), "end 9"});
    // The twelve vertices show up in the raw line as 0c 00, low byte first.
    cases.push_back({"a fill of 12 vertices, more than a line takes",
                     tools::SldBytes()
                         .header(99, 99)
                         .fill({{0, 0},
                                {1, 0},
                                {2, 0},
                                {3, 0},
                                {4, 0},
                                {5, 5},
                                {4, 9},
                                {3, 9},
                                {2, 9},
                                {1, 9},
                                {0, 9},
                                {0, 5}})
                         .end(),
                     "bytes 00 fd 0c 00 ff ff"});
    // The five values at the end are the first bytes of the fill's records: its start, three
    // vertices and its end. The 7 on the first vertex has no place in a fill line, so raw bytes
    // must carry it.
    cases.push_back({"vertex records with other first bytes",
                     tools::SldBytes()
                         .header(99, 99)
                         .fill_exact({{1, 1}, {50, 1}, {50, 50}}, 3, -1, 0, -1, {0, 7, 0, 0, 0})
                         .end(),
                     "bytes"});
    cases.push_back({"bytes after the end record",
                     tools::SldBytes().header(99, 99).end().raw({1, 2, 3}), "end\nbytes 01 02 03"});
    // The text has to say that the end record is absent. Without the no-end line, this slide and
    // the same one properly ended would print alike, and one of them would come back wrong.
    cases.push_back({"no end record", tools::SldBytes().header(99, 99).vector(1, 1, 2, 2),
                     "vector 1 1 2 2\nno-end"});
    cases.push_back({"cut off inside a vector",
                     tools::SldBytes().header(99, 99).colour(1).raw({5, 0, 6}),
                     "colour 1\nbytes 05 00 06\nno-end"});
    // The fill announces three vertices and stops two bytes into the first. What is there is kept
    // as raw bytes, the complete start record included.
    cases.push_back({"cut off inside a fill",
                     tools::SldBytes().header(99, 99).raw({0, 0xFD, 3, 0, 0xFF, 0xFF, 0, 0xFD}),
                     "bytes 00 fd 03 00 ff ff 00 fd\nno-end"});
    cases.push_back({"nothing after the header", tools::SldBytes().header(99, 99), "no-end"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SlideTrip t = slide_trip(c.slide.bytes());
        ASSERT_TRUE(t.printed);
        EXPECT_EQ(t.back, c.slide.bytes());
        EXPECT_NE(t.text.find(c.expected_line), std::string::npos) << t.text;
    }
}

TEST(SlideText, BytesThatAreNoSlideAreRefusedByTheProgramWithTheirName) {
    TempFolder folder;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    std::vector<uint8_t> level3 = tools::SldBytes().header(9, 9).end().bytes();
    // Changes the header's level byte in an otherwise good slide. The program refuses it with the
    // same words as a file of plain text.
    level3[18] = 3;
    std::vector<uint8_t> cut = tools::SldBytes().header(9, 9).bytes();
    // 25 bytes are enough to be recognised as a slide but stop before the header is complete,
    // which has a message of its own.
    cut.resize(25);
    const Case cases[] = {
        {"empty.sld", {}, "not a slide file"},
        {"text.sld", {'h', 'e', 'l', 'l', 'o', '\n'}, "not a slide file"},
        {"level3.sld", level3, "not a slide file"},
        {"cut.sld", cut, "ends inside its header"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_bytes(folder.file(c.name), c.bytes);
        RunResult r = run(program("sldtext"), {"-d", folder.file(c.name)});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.name), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        // Nothing may reach standard output on a refusal, or a redirected text file would hold
        // half a slide.
        EXPECT_TRUE(r.out.empty());
    }
}

// The same round trip through the real program and real files: -d prints to standard output, and
// two names turn a text file into a slide. The slide is big-endian, so the byte order has to
// survive in the text as well.
TEST(SlideText, TheProgramsPrintAndWriteBackTheSameFile) {
    TempFolder folder;
    tools::SldBytes s;
    s.header(639, 479, 2, true).colour(5).vector(0, 0, 639, 479).fill({{1, 1}, {9, 1}, {9, 9}});
    s.end().write(folder.file("BIG.SLD"));
    RunResult printed = run(program("sldtext"), {"-d", folder.file("BIG.SLD")});
    ASSERT_EQ(printed.status, 0) << printed.err;
    write_bytes(folder.file("big.txt"), {printed.out.begin(), printed.out.end()});
    RunResult written = run(program("sldtext"), {folder.file("big.txt"), folder.file("BACK.SLD")});
    ASSERT_EQ(written.status, 0) << written.err;
    // end() above added its record to s itself, so s still holds exactly the bytes that went into
    // the file.
    EXPECT_EQ(read_bytes(folder.file("BACK.SLD")), s.bytes());
}

// The presentation's text form, and the bytes that text parses into.
struct PresentationTrip {
    bool printed = false;
    bool compiled = false;
    std::string text;
    std::vector<uint8_t> back;
};

// Works like slide_trip, with two differences: the printer also reports whether the file was
// compiled, and the bytes are taken without a finishing step. A refused line therefore shows up as
// a recorded failure, not as empty bytes.
PresentationTrip presentation_trip(const std::vector<uint8_t>& file) {
    PresentationTrip t;
    std::ostringstream out;
    std::string error;
    t.printed = tools::print_presentation_text(file, out, error, t.compiled);
    t.text = out.str();
    core::Presentation p;
    {
        // The parser works on p, so the inner block ends its life before free_presentation
        // releases what p holds.
        tools::PresentationTextParser parser(p);
        std::istringstream in(t.text);
        std::string line;
        while (std::getline(in, line))
            if (!parser.line(line, error)) ADD_FAILURE() << error << ": " << line;
        t.back = parser.bytes();
    }
    core::free_presentation(p);
    return t;
}

TEST(PresentationText, EveryControlKindNameAndByteAroundTheRecordsComesBack) {
    // Two edges lie outside the 0 to 10000 that a whole-screen area has, and one lies far below
    // it. They must come back as they are, not clamped.
    Rect r{-5, 20, 10005, 30000};
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        const char* expected_line;
    };
    // One presentation serves the first six cases, each looking for a different line of its text.
    // The names and commands are chosen to strain the quoting: a # that starts no comment, blanks
    // at both ends, quotes, backslashes, an unprintable byte and an empty name.
    LvpBytes all = LvpBytes::plain(2);
    all.slide(1, "TITLE", 1234)
        .jump(1, 2, r)
        .overlay(2, -1)
        .command(3, "echo hi # not a comment", false)
        .command(4, "  spaced  ", true)
        .shell(5)
        .exit(6, r)
        .previous(7)
        .slide(2, "SLIDES\\MENU")
        .timed_jump(1, 1, 55)
        .slide(3, "\"Q\" and \\ and \x7f")
        .timed_overlay(1, 2, -7, r)
        .slide(-4, "")
        .end();
    LvpBytes odd_header;
    odd_header.raw_text("Some other header\r\n").start(1).slide(1, "A").end().raw({0, 0xC0, 9});
    // With nothing before the first record the text still has a prefix line, an empty one, which
    // keeps this file apart from one with the usual header.
    LvpBytes nothing_before;
    nothing_before.start(0).end();
    const Case cases[] = {
        {"every kind", all.bytes(), "timed-overlay 1 2 -7 -5 20 10005 30000"},
        {"a command's blanks", all.bytes(), "command-pause 4 0 0 10000 10000 \"  spaced  \""},
        {"data offsets", all.bytes(), "slide 1 data=1234 TITLE"},
        {"a quote first", all.bytes(), "slide 3 \"\\\"Q\\\" and \\\\ and \\x7f\""},
        {"an empty name", all.bytes(), "slide -4 \"\""},
        {"a number the designer never gives", all.bytes(), "numbers any\nfirst 2\n"},
        {"another header and bytes after the end", odd_header.bytes(), "trailer 00 c0 09"},
        {"no header at all", nothing_before.bytes(), "prefix\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PresentationTrip t = presentation_trip(c.file);
        ASSERT_TRUE(t.printed);
        EXPECT_FALSE(t.compiled);
        EXPECT_EQ(t.back, c.file);
        EXPECT_NE(t.text.find(c.expected_line), std::string::npos) << t.text;
    }
}

// Here the bytes are not meant to come back. The text has no compiled form, so writing it gives
// the plain presentation: the data offset 44 is kept, the four bytes after the end are gone. The
// result is compared with a plain file built separately.
TEST(PresentationText, ACompiledPresentationPrintsAsItsPlainFormAndSaysSo) {
    TempFolder folder;
    LvpBytes compiled;
    compiled.header(true).start(1).slide(1, "A", 44).exit(1).end(true).raw({1, 2, 3, 4});
    compiled.write(folder.file("C.LVP"));
    // The name is given without its extension, and the program finds C.LVP. In the same way P
    // below is written as P.LVP.
    RunResult r = run(program("lvptext"), {"-d", folder.file("C")});
    ASSERT_EQ(r.status, 0) << r.err;
    // The notice goes to standard error, so that standard output holds nothing but text that can
    // be parsed again.
    EXPECT_NE(r.err.find("compiled"), std::string::npos) << r.err;
    write_bytes(folder.file("c.txt"), {r.out.begin(), r.out.end()});
    ASSERT_EQ(run(program("lvptext"), {folder.file("c.txt"), folder.file("P")}).status, 0);
    LvpBytes plain = LvpBytes::plain(1);
    plain.slide(1, "A", 44).exit(1).end();
    EXPECT_EQ(read_bytes(folder.file("P.LVP")), plain.bytes());
}

TEST(PresentationText, TheDemoAndDamagedFiles) {
    TempFolder folder;
    folder.copy_examples({"DEMO.LVP"});
    // The file is called DEMO.LVP, so this also shows that the name is found in another case.
    RunResult r = run(program("lvptext"), {"-d", "demo"}, here(folder));
    ASSERT_EQ(r.status, 0) << r.err;
    write_bytes(folder.file("demo.txt"), {r.out.begin(), r.out.end()});
    ASSERT_EQ(run(program("lvptext"), {"demo.txt", "BACK"}, here(folder)).status, 0);
    EXPECT_EQ(read_bytes(folder.file("BACK.LVP")), read_bytes(folder.file("DEMO.LVP")));

    LvpBytes cut = LvpBytes::plain(1);
    cut.slide(1, "A").raw({0xC3, 1});
    cut.write(folder.file("CUT.LVP"));
    write_bytes(folder.file("TEXT.LVP"), {'h', 'i', '\n'});
    // Three ways to fail with one outcome: a file that stops without its end record, a file that
    // is no presentation, and a name that was never written. Each gives status 1, its name in the
    // message and no output.
    for (const char* name : {"CUT", "TEXT", "MISSING"}) {
        SCOPED_TRACE(name);
        RunResult bad = run(program("lvptext"), {"-d", name}, here(folder));
        EXPECT_EQ(bad.status, 1);
        EXPECT_NE(bad.err.find(name), std::string::npos) << bad.err;
        EXPECT_TRUE(bad.out.empty());
    }
}

} // namespace
