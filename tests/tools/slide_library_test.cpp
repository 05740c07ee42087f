// Slide libraries: the format as CAD programs write it and netpbm reads it, sldlib, and a show
// whose slides are LIB(NAME) played, compiled, made, checked and put on a web page alike.
#include <filesystem>
#include <regex>

#include "core/presentation.h"
#include "core/presentation_reader.h"
#include "core/slide_library.h"
#include "tests/support/show_fixture.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// Reads a library's directory from memory, through a stream because the reader takes a FILE*.
// fmemopen wants a non-const pointer, but "rb" only reads, so the cast lets nothing be changed.
// When the reader refuses, the list comes back empty.
std::vector<core::LibrarySlide> directory_of(const std::vector<uint8_t>& library,
                                             std::string& error) {
    std::vector<core::LibrarySlide> slides;
    FILE* f = fmemopen(const_cast<uint8_t*>(library.data()), library.size(), "rb");
    if (!f || !core::read_library_directory(f, slides, error)) slides.clear();
    if (f) std::fclose(f);
    return slides;
}

TEST(SlideLibrary, WhatIsMadeReadsBackAndNamesMatchInAnyCase) {
    std::vector<uint8_t> a = marker_slide(1).bytes(), b = marker_slide(2).bytes();
    std::string long_name(31, 'n');
    std::vector<uint8_t> library;
    std::string error;
    ASSERT_TRUE(core::library_bytes({{"title", a}, {long_name, b}}, library, error)) << error;
    std::vector<core::LibrarySlide> slides = directory_of(library, error);
    ASSERT_EQ(slides.size(), 2u) << error;
    EXPECT_EQ(slides[0].name, "TITLE");
    EXPECT_EQ(slides[1].name, std::string(31, 'N'));
    // The header takes 32 bytes and a directory entry 36: 32 for the name and 4 for the position.
    // Two slides need three entries, the last one closing the directory, so the first slide starts
    // at 32 + 108 = 140.
    EXPECT_EQ(slides[0].offset, 32 + 3 * 36);
    // An entry has no room for a length; it has to be worked out from where the next slide, or the
    // file, ends.
    EXPECT_EQ(slides[0].length, static_cast<int64_t>(a.size()));
    EXPECT_EQ(slides[1].offset, slides[0].offset + slides[0].length);
    EXPECT_EQ(slides[1].length, static_cast<int64_t>(b.size()));
    EXPECT_EQ(std::vector<uint8_t>(library.begin() + slides[1].offset, library.end()), b);
    EXPECT_EQ(core::find_library_slide(slides, "Title"), &slides[0]);
    // A longer name is matched on the 31 characters a library keeps.
    EXPECT_EQ(core::find_library_slide(slides, long_name + "xyz"), &slides[1]);
    EXPECT_EQ(core::find_library_slide(slides, "TITL"), nullptr);

    // What library_bytes must refuse. The 32-character name shows that making a library is
    // stricter than looking a slide up, where a longer name is cut to 31. menu and MENU collide
    // because names are kept in capitals.
    const std::vector<
        std::pair<std::string, std::vector<std::pair<std::string, std::vector<uint8_t>>>>>
        refused = {{"an empty name", {{"", a}}},
                   {"32 characters", {{std::string(32, 'x'), a}}},
                   {"one name twice", {{"menu", a}, {"MENU", b}}}};
    for (const auto& [why, given] : refused) {
        SCOPED_TRACE(why);
        error.clear();
        EXPECT_FALSE(core::library_bytes(given, library, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(SlideLibrary, ALibraryAsACadProgramWroteItHoldsItsSlidesByteForByte) {
    std::string error;
    std::vector<uint8_t> library = read_bytes(LUMIVOX_OWN_SLIDES "/velisp/mylib.slb");
    std::vector<core::LibrarySlide> slides = directory_of(library, error);
    ASSERT_EQ(slides.size(), 2u) << error;
    for (const core::LibrarySlide& s : slides) {
        SCOPED_TRACE(s.name);
        std::vector<uint8_t> own = read_bytes(LUMIVOX_OWN_SLIDES "/velisp/" + s.name + ".sld");
        // Without this, a file that reads as empty would match a slide whose length came out as 0.
        ASSERT_FALSE(own.empty());
        EXPECT_EQ(
            std::vector<uint8_t>(library.begin() + s.offset, library.begin() + s.offset + s.length),
            own);
    }
}

// Damages one good library in several ways and expects a refusal, a reason and no slides each
// time. It calls the reader directly, since directory_of clears the list itself and would hide
// entries left behind.
TEST(SlideLibrary, DamagedLibrariesAreRefusedWithAReason) {
    std::vector<uint8_t> good;
    std::string error;
    ASSERT_TRUE(core::library_bytes({{"A", marker_slide(1).bytes()}}, good, error));
    std::vector<uint8_t> outside = good;
    // The first entry starts at 32 and its name fills 32 bytes, so bytes 64 to 67 are the
    // position, lowest byte first. 0x7F in byte 66 adds 0x7F0000, or 8,323,072, to it.
    outside[32 + 32 + 2] = 0x7F; // the first slide's position far past the end
    std::vector<uint8_t> into_directory = good;
    // With one slide the position is 32 + 2 * 36 = 104, so its two upper bytes are 0 already.
    // Setting the lower two to 4 and 0 makes it 4, which lies before the directory's end at 104.
    into_directory[32 + 32] = 4;
    into_directory[32 + 33] = 0;
    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {"no bytes", {}},
        {"a slide file", marker_slide(1).bytes()},
        {"the header alone", {good.begin(), good.begin() + 32}},
        {"cut inside the directory", {good.begin(), good.begin() + 60}},
        {"a slide past the end", outside},
        {"a slide inside the directory", into_directory},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        error.clear();
        std::vector<core::LibrarySlide> slides;
        // fmemopen may fail on a size of 0, so /dev/null serves as the file with no bytes.
        FILE* f = bytes.empty() ? std::fopen("/dev/null", "rb")
                                : fmemopen(const_cast<uint8_t*>(bytes.data()), bytes.size(), "rb");
        ASSERT_TRUE(f);
        EXPECT_FALSE(core::read_library_directory(f, slides, error));
        std::fclose(f);
        EXPECT_TRUE(slides.empty());
        EXPECT_FALSE(error.empty());
    }
}

class LibraryPrograms : public ShowProgram {
  protected:
    void SetUp() override {
        for (int k : {1, 2})
            write_slide(std::string(1, static_cast<char>('A' + k - 1)) + ".SLD", k);
    }
    RunResult tool(const std::string& name, const std::vector<std::string>& args) {
        return run(program(name), args);
    }
    // The same two-slide show with its slides named as given.
    void write_show(const std::string& file, const std::string& a, const std::string& b) {
        // Controls belong to the slide added before them, so their numbers start at 1 again on
        // slide 2. Slide 1 jumps from its left half and exits from its right; slide 2 has a single
        // exit.
        LvpBytes s = LvpBytes::plain(1);
        s.slide(1, a).jump(1, 2, kLeftHalf).exit(2, kRightHalf).slide(2, b).exit(1).end();
        s.write(folder.file(file));
    }
};

TEST_F(LibraryPrograms, SldlibMakesWhatSldtoppmReadsAndGivesTheSlidesBack) {
    RunResult made = tool("sldlib", {"-c", "SHOWLIB", "A.SLD", "B.SLD"});
    ASSERT_EQ(made.status, 0) << made.err;
    RunResult listed = tool("sldlib", {"showlib"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    EXPECT_TRUE(std::regex_search(listed.out, std::regex("^A +[0-9]+ bytes\nB +[0-9]+ bytes\n$")))
        << listed.out;
    // A is spelled as the library stores it and b is not, so the second round tests the lookup in
    // the other case. The slide file is still B.SLD, hence the toupper.
    for (const char* name : {"A", "b"}) {
        SCOPED_TRACE(name);
        std::string file = std::string(1, static_cast<char>(std::toupper(name[0]))) + ".SLD";
        Picture from_library =
            read_ppm_command(std::string("sldtoppm -lib ") + name + " SHOWLIB.SLB 2>/dev/null");
        Picture from_file = read_ppm_command("sldtoppm " + file + " 2>/dev/null");
        // If sldtoppm could not run, two empty pictures would compare equal; this stops the test
        // first.
        ASSERT_FALSE(from_file.empty());
        EXPECT_EQ(from_library.rgb, from_file.rgb);
        ASSERT_EQ(tool("sldlib", {"-x", "SHOWLIB", name, "OUT.SLD"}).status, 0);
        EXPECT_EQ(read_bytes(folder.file("OUT.SLD")), read_bytes(folder.file(file)));
        ASSERT_EQ(tool("sldraw", {std::string("SHOWLIB.SLB(") + name + ")", "lib.png"}).status, 0);
        ASSERT_EQ(tool("sldraw", {file, "file.png"}).status, 0);
        EXPECT_EQ(read_picture(folder.file("lib.png")).rgb,
                  read_picture(folder.file("file.png")).rgb);
    }
}

// Each case must fail with its own message and exit status while SHOWLIB.SLB keeps the bytes it
// had before the loop. The -c cases name a library that exists, so a tool that opened its output
// before checking the inputs would lose the old one.
TEST_F(LibraryPrograms, SldlibRefusesBadInputAndKeepsTheOldLibrary) {
    ASSERT_EQ(tool("sldlib", {"-c", "SHOWLIB", "A.SLD"}).status, 0);
    std::vector<uint8_t> before = read_bytes(folder.file("SHOWLIB.SLB"));
    write_bytes(folder.file("TEXT.SLD"), {'h', 'i'});
    struct Case {
        std::vector<std::string> args;
        const char* said;
        int status = 1;
    };
    // In the failing -c cases with two slides, the good A.SLD comes first, so the fault lies in
    // the second. a.sld clashes with A.SLD because slide names come from the file names and ignore
    // case.
    const Case cases[] = {
        {{"-c", "SHOWLIB", "A.SLD", "TEXT.SLD"}, "TEXT.SLD: is no slide file"},
        {{"-c", "SHOWLIB", "A.SLD", "GONE.SLD"}, "GONE.SLD: cannot be read"},
        {{"-c", "SHOWLIB", "A.SLD", "a.sld"}, "two slides are named A"},
        {{"-x", "SHOWLIB", "NOPE"}, "holds no slide NOPE"},
        {{"-x", "MISSING", "A"}, "MISSING.SLB: cannot be read"},
        {{"A.SLD"}, "A.SLD: is no slide library"},
        {{"-x"}, "Usage: sldlib LIB\n", 2},
        {{"-c", "-x", "SHOWLIB", "A.SLD"}, "-c and -x are one at a time", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        RunResult r = tool("sldlib", c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        EXPECT_EQ(read_bytes(folder.file("SHOWLIB.SLB")), before);
    }
    EXPECT_FALSE(fs::exists(folder.file("NOPE.SLD")));
}

// Writes one show twice, over slide files and over library slides, and takes the library one
// through player, compiler, maker, checker and web page tool. The file show gives the expected
// pictures and page data.
TEST_F(LibraryPrograms, AShowOfLibrarySlidesPlaysCompilesMakesChecksAndBecomesAPage) {
    ASSERT_EQ(tool("sldlib", {"-c", "SHOWLIB", "A.SLD", "B.SLD"}).status, 0);
    write_show("FILES.LVP", "A", "B");
    write_show("LIB.LVP", "SHOWLIB(a)", "showlib(B)");
    std::string script =
        std::string("snap one\n") + kLeftClick + "\nsnap two\n" + kRightClick + "\n";
    // Played: the same pictures as from the slide files.
    for (const char* show : {"FILES", "LIB"}) {
        SCOPED_TRACE(show);
        RunResult r = play({show}, script);
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        // Both shows write one.png and two.png, so the pictures are renamed before the next run
        // replaces them.
        fs::rename(folder.file("one.png"), folder.file(std::string(show) + "-one.png"));
        fs::rename(folder.file("two.png"), folder.file(std::string(show) + "-two.png"));
    }
    for (const char* shot : {"-one.png", "-two.png"}) {
        SCOPED_TRACE(shot);
        Picture files = read_picture(folder.file(std::string("FILES") + shot));
        ASSERT_FALSE(files.empty());
        EXPECT_EQ(read_picture(folder.file(std::string("LIB") + shot)).rgb, files.rgb);
    }
    // Equal pictures could still be equally wrong; the marker shows that slide 2 was reached.
    EXPECT_TRUE(shows_marker(read_picture(folder.file("LIB-two.png")), 2));

    // Compiled: each slide's data is its own bytes, and the compiled show plays.
    RunResult compiled = tool("lumicomp", {"LIB", "LIBC"});
    ASSERT_EQ(compiled.status, 0) << compiled.out;
    std::vector<uint8_t> file = read_bytes(folder.file("LIBC.LVP"));
    core::Presentation p;
    FILE* f = std::fopen(folder.file("LIBC.LVP").c_str(), "rb");
    ASSERT_EQ(core::read_presentation_stream(p, f), 2);
    int k = 1;
    for (const core::Slide* s = p.slides; s; s = s->next, ++k) {
        std::vector<uint8_t> own = marker_slide(k).bytes();
        // Checked first, because forming an iterator past the end of file below would be undefined
        // behaviour.
        ASSERT_LE(s->data_offset + own.size(), file.size());
        EXPECT_EQ(
            std::vector<uint8_t>(file.begin() + s->data_offset,
                                 file.begin() + s->data_offset + static_cast<long>(own.size())),
            own);
    }
    core::close_presentation_file(p);
    core::free_presentation(p);
    // The longer header, the compiled mark, and the two slides.
    EXPECT_EQ(file.size(), read_bytes(folder.file("LIB.LVP")).size() + 9 + 1 +
                               marker_slide(1).bytes().size() + marker_slide(2).bytes().size())
        << "the compiled file carries both slides and nothing else of the library";

    // Made: the program plays its own copy.
    fs::create_directory(folder.file("bin"));
    fs::copy_file(program("lumimake"), folder.file("bin/lumimake"));
    fs::copy_file(program("lumishow"), folder.file("bin/lumishow"));
    ASSERT_EQ(run(folder.file("bin/lumimake"), {"LIB", "MADE"}).status, 0);
    RunResult made = play({}, script, {}, folder.file("MADE"));
    ASSERT_EQ(made.status, 0) << made.out << made.err;
    // two.png was renamed away in the loop above, so this picture has to come from the made
    // program.
    EXPECT_EQ(snap("two").rgb, read_picture(folder.file("FILES-two.png")).rgb);

    // Checked: nothing wrong; then a missing slide and a missing library are said apart.
    RunResult checked = tool("lumicheck", {"LIB"});
    EXPECT_EQ(checked.status, 0) << checked.out;
    // The first name asks an existing library for a slide it lacks, the second asks for a library
    // that does not exist. Both reports are expected from one run, so the checker may not stop at
    // the first fault.
    write_show("BAD.LVP", "SHOWLIB(C)", "GONE(A)");
    RunResult bad = tool("lumicheck", {"BAD"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.out.find("the slide library SHOWLIB.SLB holds no slide C"), std::string::npos)
        << bad.out;
    EXPECT_NE(bad.out.find("the slide library GONE.SLB is missing"), std::string::npos) << bad.out;

    // A web page: the slides' data the same as from the files.
    ASSERT_EQ(tool("lumiweb", {"FILES"}).status, 0);
    ASSERT_EQ(tool("lumiweb", {"LIB"}).status, 0);
    auto data_of = [&](const std::string& page) {
        std::string html;
        for (uint8_t c : read_bytes(folder.file(page)))
            html += static_cast<char>(c);
        std::vector<std::string> data;
        // Each slide's bytes in base64: they open with the slide signature, "AutoCAD Slide".
        std::regex pattern("\"(QXV0b0NBRCBTbGlkZQ[A-Za-z0-9+/=]*)\"");
        // The iterator refers to html and pattern without copying them, so both have to be named
        // objects that outlive the loop. Group 1 is the match without its quotes.
        for (auto i = std::sregex_iterator(html.begin(), html.end(), pattern);
             i != std::sregex_iterator(); ++i)
            data.push_back((*i)[1]);
        return data;
    };
    std::vector<std::string> from_files = data_of("FILES.html");
    // Without the count, two pages with no slide data at all would compare equal.
    ASSERT_EQ(from_files.size(), 2u);
    EXPECT_EQ(data_of("LIB.html"), from_files);
}

} // namespace
