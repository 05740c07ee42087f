// One way to a slide in every program: a show of slide files, of library slides LIB(NAME) and a
// compiled show read alike by each program; a show's own slides before a file of the same name
// where the program runs; sldraw naming slides as shows do.
#include <filesystem>
#include <functional>
#include <regex>
#include <thread>

#include "core/slide_library.h"
#include "tests/support/show_fixture.h"
#include "tests/support/waiting.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// Reads a file as one string for find and regex. Bytes are appended one at a time, so a NUL byte
// in a compiled show or a PDF does not end the text.
std::string text_of(const std::string& path) {
    std::string text;
    for (uint8_t c : read_bytes(path))
        text += static_cast<char>(c);
    return text;
}

// Each slide's bytes in a sharp page, in base64: they open with "AutoCAD Slide".
std::vector<std::string> page_slides(const std::string& page) {
    const std::string html = text_of(page);
    std::vector<std::string> data;
    std::regex pattern("\"(QXV0b0NBRCBTbGlkZQ[A-Za-z0-9+/=]*)\"");
    for (auto i = std::sregex_iterator(html.begin(), html.end(), pattern);
         i != std::sregex_iterator(); ++i)
        data.push_back((*i)[1]);
    return data;
}

// Writes the library under a second name and renames it over the old one in one step, so a player
// watching it does not meet a half-written file. A failed ASSERT leaves only this helper; the test
// that called it goes on.
void write_library(const std::string& path, const std::vector<uint8_t>& a,
                   const std::vector<uint8_t>& b) {
    std::vector<uint8_t> library;
    std::string error;
    ASSERT_TRUE(core::library_bytes({{"A", a}, {"B", b}}, library, error)) << error;
    write_bytes(path + ".new", library);
    fs::rename(path + ".new", path);
}

// Sets up the same two slides as files and inside SHOWLIB.SLB, with one show over each, so a test
// can swap the source while slides and controls stay the same.
class SlideSources : public ShowProgram {
  protected:
    void SetUp() override {
        write_slide("A.SLD", 1);
        write_slide("B.SLD", 2);
        write_library(folder.file("SHOWLIB.SLB"), marker_slide(1).bytes(), marker_slide(2).bytes());
        write_show("FILES.LVP", "A", "B");
        write_show("LIB.LVP", "SHOWLIB(a)", "showlib(B)");
    }
    RunResult tool(const std::string& name, const std::vector<std::string>& args) {
        return run(program(name), args);
    }
    // Slide 1 goes to 2 from its left half and ends from its right; 2 goes back.
    void write_show(const std::string& file, const std::string& a, const std::string& b) {
        LvpBytes s = LvpBytes::plain(1);
        s.slide(1, a).jump(1, 2, kLeftHalf).exit(2, kRightHalf).slide(2, b).exit(1).end();
        s.write(folder.file(file));
    }
    // The two pictures a show's player shows, slide 1 then slide 2.
    std::string pictures(const std::string& binary, const std::vector<std::string>& args) {
        RunResult r =
            play(args, std::string("snap one\n") + kLeftClick + "\nsnap two\n" + kRightClick + "\n",
                 {}, binary);
        // EXPECT is used because ASSERT works only in functions that return void. The pixels of
        // both pictures are returned as one string, the form in which the readers' results are
        // compared; an empty binary stands for lumishow.
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        Picture one = snap("one"), two = snap("two");
        EXPECT_TRUE(shows_marker(one, 1));
        EXPECT_TRUE(shows_marker(two, 2));
        // Removed after use, so a later run that writes no picture cannot pass with the ones left
        // here.
        fs::remove(folder.file("one.png"));
        fs::remove(folder.file("two.png"));
        return std::string(one.rgb.begin(), one.rgb.end()) +
               std::string(two.rgb.begin(), two.rgb.end());
    }
};

} // namespace

// Wraps each program in a function that turns what it made of a show into a string. The string for
// FILES is the measure and those for LIB and COMP must equal it, so a result may not contain the
// show's name.
TEST_F(SlideSources, EveryProgramReadsTheSameSlideBytesFromFilesLibrariesAndCompiledShows) {
    ASSERT_EQ(tool("lumicomp", {"FILES", "COMP"}).status, 0);
    fs::create_directory(folder.file("bin"));
    fs::copy_file(program("lumimake"), folder.file("bin/lumimake"));
    fs::copy_file(program("lumishow"), folder.file("bin/lumishow"));
    const std::vector<uint8_t> own[] = {marker_slide(1).bytes(), marker_slide(2).bytes()};

    struct Reader {
        const char* program;
        // What the program read of the show, or why it could not: the same for every show.
        std::function<std::string(const std::string& show)> read;
    };
    const Reader readers[] = {
        {"lumishow", [&](const std::string& show) { return pictures("", {show}); }},
        {"made program",
         [&](const std::string& show) {
             RunResult made = run(folder.file("bin/lumimake"), {show, "MADE" + show});
             if (made.status != 0) return "lumimake: " + made.out;
             return pictures(folder.file("MADE" + show), {});
         }},
        {"lumicomp",
         [&](const std::string& show) {
             // A compiled show is the compiler's own output: its data is looked at as it is.
             if (show != "COMP") {
                 RunResult r = tool("lumicomp", {show, "C" + show});
                 if (r.status != 0) return "lumicomp: " + r.out;
             }
             const std::string compiled =
                 text_of(folder.file(show == "COMP" ? "COMP.LVP" : "C" + show + ".LVP"));
             std::string found;
             // Positions are left out of the result, because they may shift with the length of the
             // slide names in the show. A show that carries both slides gives "there;there;".
             for (const std::vector<uint8_t>& slide : own) {
                 const size_t at = compiled.find(std::string(slide.begin(), slide.end()));
                 found += at == std::string::npos ? "missing;" : "there;";
             }
             return found;
         }},
        {"lumicheck",
         [&](const std::string& show) {
             RunResult r = tool("lumicheck", {show});
             return std::to_string(r.status) + ":" + r.out + r.err;
         }},
        {"lumiweb",
         [&](const std::string& show) {
             RunResult r = tool("lumiweb", {"--sharp", show, "PAGE" + show});
             if (r.status != 0) return "lumiweb: " + r.out + r.err;
             std::string data;
             // The semicolon is no base64 character, so it marks where one slide's data ends and
             // the next begins.
             for (const std::string& d : page_slides(folder.file("PAGE" + show + ".html")))
                 data += d + ";";
             return data;
         }},
        {"lumipdf",
         [&](const std::string& show) {
             RunResult r = tool("lumipdf", {show, "DOC" + show});
             if (r.status != 0) return "lumipdf: " + r.err;
             // A page each slide and the end page; the pages' drawing is compared by the
             // exporter's own tests.
             const std::string pdf = text_of(folder.file("DOC" + show + ".pdf"));
             // [^s] keeps /Type /Pages, the node that groups the pages, out of the count. For two
             // slides the result is "%PDF- pages 3"; taking five characters leaves out the version
             // number behind them.
             std::regex page(R"(/Type\s*/Page[^s])");
             const auto pages = std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page),
                                              std::sregex_iterator());
             return pdf.substr(0, 5) + " pages " + std::to_string(pages);
         }},
    };
    for (const Reader& r : readers) {
        SCOPED_TRACE(r.program);
        const std::string from_files = r.read("FILES");
        EXPECT_FALSE(from_files.empty());
        EXPECT_EQ(r.read("LIB"), from_files) << "a show of library slides";
        EXPECT_EQ(r.read("COMP"), from_files) << "the compiled show";
    }
    // The loop only shows that the results agree, and the same failure for all three shows would
    // agree too. These two lines check that the library show passes the checker and does become a
    // PDF.
    EXPECT_EQ(tool("lumicheck", {"LIB"}).status, 0);
    EXPECT_EQ(text_of(folder.file("DOCLIB.pdf")).substr(0, 5), "%PDF-") << "the PDF is written";
}

// The writer thread waits until the first picture exists, then swaps marker 1 for marker 5 under
// the name A while the show is on slide 1. Slide B stays as it was.
TEST_F(SlideSources, AWatchedShowOfLibrarySlidesReloadsWhenTheLibraryChanges) {
    std::thread writer([this] {
        poll_until([this] { return fs::exists(folder.file("before.png")); });
        write_library(folder.file("SHOWLIB.SLB"), marker_slide(5).bytes(), marker_slide(2).bytes());
    });
    // The thread works in real time, so the player runs on the real clock; the 18 ticks between
    // the pictures give it time to notice the change and reload.
    RunResult r = play({"--watch", "LIB"},
                       std::string("snap before\nticks 18\nsnap after\n") + kRightClick + "\n",
                       {"LUMIVOX_CLOCK=real"});
    // Joined before the checks: destroying a thread that is still joinable would end the whole
    // test program.
    writer.join();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(shows_marker(snap("before"), 1));
    Picture after = snap("after");
    EXPECT_TRUE(shows_marker(after, 5)) << "the library's new slide A";
    EXPECT_FALSE(shows_marker(after, 1));
}

// p/sub/show.LVP names SLIDES\THREE; the program runs in p/, where slides/three.sld is another
// slide. Every program takes the show's own, beside the presentation.
TEST_F(SlideSources, AShowsOwnSlideComesBeforeAFileOfItsNameWhereTheProgramRuns) {
    fs::create_directories(folder.file("p/sub/slides"));
    fs::create_directories(folder.file("p/slides"));
    marker_slide(3).write(folder.file("p/sub/slides/three.sld"));
    LvpBytes show = LvpBytes::plain(1);
    // The show says SLIDES\THREE while the file is slides/three.sld, so the lookup has to bridge
    // the backslash, the case and the missing extension besides choosing the folder.
    show.slide(1, "SLIDES\\THREE").exit(1, kRightHalf).end().write(folder.file("p/sub/show.LVP"));
    RunOptions in_p;
    in_p.cwd = folder.file("p");
    // Runs the three tools that write files, inside p/, with a tag in the output names. ALONE is
    // made before the second three.sld exists and SHADOWED after; the pairs must match byte for
    // byte.
    auto outputs = [&](const std::string& tag) {
        EXPECT_EQ(run(program("lumiweb"), {"--sharp", "sub/show", "PAGE" + tag}, in_p).status, 0);
        EXPECT_EQ(run(program("lumipdf"), {"sub/show", "DOC" + tag}, in_p).status, 0);
        EXPECT_EQ(run(program("lumicomp"), {"sub/show", "COMP" + tag}, in_p).status, 0);
    };
    outputs("ALONE");
    const RunResult clean = run(program("lumicheck"), {"sub/show"}, in_p);
    EXPECT_EQ(clean.status, 0) << clean.out;

    marker_slide(7).write(folder.file("p/slides/three.sld"));
    outputs("SHADOWED");
    for (const char* file : {"PAGEALONE.html", "DOCALONE.pdf", "COMPALONE.LVP"}) {
        SCOPED_TRACE(file);
        std::string shadowed = file;
        shadowed.replace(shadowed.find("ALONE"), 5, "SHADOWED");
        ASSERT_FALSE(read_bytes(folder.file(std::string("p/") + file)).empty());
        EXPECT_EQ(read_bytes(folder.file("p/" + shadowed)),
                  read_bytes(folder.file(std::string("p/") + file)))
            << "the same output as with the show's own slide alone";
    }
    // Equal outputs could both hold the wrong slide, so the compiled show is searched for slide
    // 3's own bytes.
    const std::string compiled = text_of(folder.file("p/COMPSHADOWED.LVP"));
    const std::vector<uint8_t> three = marker_slide(3).bytes();
    EXPECT_NE(compiled.find(std::string(three.begin(), three.end())), std::string::npos);

    // Played from p/: the picture is slide 3's.
    std::ofstream(folder.file("script.txt")) << "snap own\n" << kRightClick << "\n";
    RunOptions play_in_p = in_p;
    // The environment is set by hand because the player must run in p/. Snapshots go to the top
    // folder, where snap() looks for them.
    play_in_p.env = {"LUMIVOX_DISPLAY=headless", "LUMIVOX_INPUT=" + folder.file("script.txt"),
                     "LUMIVOX_SNAPSHOTS=" + folder.path(), "LUMIVOX_CLOCK=virtual"};
    const RunResult played = run(program("lumishow"), {"sub/show"}, play_in_p);
    EXPECT_EQ(played.status, 0) << played.out << played.err;
    EXPECT_TRUE(shows_marker(snap("own"), 3));
    EXPECT_FALSE(shows_marker(snap("own"), 7));

    // With two different three.sld files the checker reports the double and exits with 1, though
    // the other programs still take the show's own slide.
    const RunResult doubled = run(program("lumicheck"), {"sub/show"}, in_p);
    EXPECT_EQ(doubled.status, 1);
    EXPECT_NE(doubled.out.find("slides/three.sld"), std::string::npos) << doubled.out;
    EXPECT_NE(doubled.out.find("current folder"), std::string::npos) << doubled.out;

    // A file of that name with the same bytes is no double.
    marker_slide(3).write(folder.file("p/slides/three.sld"));
    EXPECT_EQ(run(program("lumicheck"), {"sub/show"}, in_p).status, 0);
}

TEST_F(SlideSources, SldrawNamesSlidesAsShowsDo) {
    // The importer's lower-case name, typed as the user sees it in the listing or in capitals.
    marker_slide(4).write(folder.file("bucket.SLD"));
    std::vector<uint8_t> house;
    std::string error;
    ASSERT_TRUE(core::library_bytes({{"HOUSE", marker_slide(6).bytes()}}, house, error));
    write_bytes(folder.file("ICONS.SLB"), house);
    struct Case {
        const char* name;
        int marker;
    };
    // The file is bucket.SLD, so none of its three spellings here equals the name on disk. A
    // library may be named with or without .SLB.
    const Case cases[] = {
        {"bucket.sld", 4},   {"BUCKET.SLD", 4},   {"bucket", 4},
        {"ICONS(HOUSE)", 6}, {"icons(house)", 6}, {"ICONS.SLB(HOUSE)", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(folder.file("drawn.png"));
        RunResult r = tool("sldraw", {c.name, "drawn.png"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(shows_marker(read_picture(folder.file("drawn.png")), c.marker));
    }
    // The library is there but holds only HOUSE, so asking for GARDEN must fail.
    RunResult missing = tool("sldraw", {"ICONS(GARDEN)", "drawn.png"});
    EXPECT_EQ(missing.status, 1);
}
