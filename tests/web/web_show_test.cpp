// lumiweb's page in a real headless Chromium: slides drawn as sldraw draws them, the show played
// by clicks, keys, timers and the browser's own history, offline, and the program's failures.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/show_fixture.h"
#include "tests/support/text_snapshot.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

std::string chromium() {
    for (const char* c : {"/usr/bin/chromium", "/usr/bin/chromium-browser"})
        if (fs::exists(c)) return c;
    return "";
}

// Runs the steps in the browser; the answers of the steps that answer, a line each.
std::vector<std::string> browse(const TempFolder& folder, const std::string& steps) {
    std::ofstream(folder.file("steps.json")) << "[" << steps << "]";
    std::string out = command_output("node --no-warnings --experimental-websocket " +
                                     std::string(LUMIVOX_SOURCE_DIR) + "/tests/web/browser.mjs " +
                                     chromium() + " " + folder.file("steps.json") + " 2>&1");
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string open(const std::string& page) {
    return "{\"open\": \"file://" + page + "\"}";
}
std::string eval(const std::string& expression) {
    return "{\"eval\": \"" + expression + "\"}";
}

class WebShow : public ShowProgram {
  protected:
    void SetUp() override { ASSERT_FALSE(chromium().empty()) << "chromium must be installed"; }
    RunResult web(const std::vector<std::string>& args) {
        RunOptions here;
        here.cwd = folder.path();
        return run(program("lumiweb"), args, here);
    }
};

std::vector<std::string> real_slides() {
    std::vector<std::string> slides;
    for (const std::string& folder :
         {std::string(LUMIVOX_OWN_SLIDES), std::string(LUMIVOX_SHARED_SLIDES)})
        if (fs::is_directory(folder))
            for (auto& e : fs::recursive_directory_iterator(folder))
                if (e.path().extension() == ".sld") slides.push_back(e.path().string());
    for (const char* s : {"title", "menu", "shapes", "clock", "badge"})
        slides.push_back(std::string(LUMIVOX_BIN_DIR) + "/../examples/" + s + ".sld");
    std::sort(slides.begin(), slides.end());
    return slides;
}

} // namespace

TEST_F(WebShow, EverySlideIsDrawnAsSldrawDrawsIt) {
    std::vector<std::string> slides = real_slides();
    ASSERT_GE(slides.size(), 11u);
    std::string steps;
    for (size_t i = 0; i < slides.size(); ++i) {
        // A show of one slide, named by its path without the extension.
        const std::string name = "S" + std::to_string(i);
        const std::string slide = slides[i].substr(0, slides[i].size() - 4);
        LvpBytes::plain(1).slide(1, slide).exit(1).end().write(folder.file(name + ".LVP"));
        ASSERT_EQ(web({name}).status, 0) << slides[i];
        steps += (i ? "," : "") + open(folder.file(name + ".html")) + ",{\"shot\": \"" +
                 folder.file(name + ".png") + "\"}";
    }
    browse(folder, steps);
    for (size_t i = 0; i < slides.size(); ++i) {
        SCOPED_TRACE(slides[i]);
        const std::string name = "S" + std::to_string(i);
        ASSERT_EQ(run(program("sldraw"), {slides[i], folder.file(name + "-sldraw.png")}).status, 0);
        Picture page = read_picture(folder.file(name + ".png"));
        Picture ours = read_picture(folder.file(name + "-sldraw.png"));
        ASSERT_EQ(page.width, 640);
        ASSERT_EQ(page.height, 480);
        EXPECT_GE(std::min(lit_share_within(page, ours, 1), lit_share_within(ours, page, 1)), 0.99);
    }
}

TEST_F(WebShow, ThePagePlaysTheShowAsThePlayerDoes) {
    for (int k = 1; k <= 5; ++k)
        write_slide("M" + std::to_string(k) + ".SLD", k);
    LvpBytes b = LvpBytes::plain(1);
    // 1: left half jumps to 2, the right half overlays 3; a band at the top runs a command.
    b.slide(1, "M1")
        .command(3, "echo hi", false, {0, 0, 10000, 500})
        .jump(1, 2, kLeftHalf)
        .overlay(2, 3, kRightHalf);
    // 2 goes back; 3 jumps to 4 on a click; 4 moves on to 5 by itself after two ticks; 5 exits.
    b.slide(2, "M2").previous(1);
    b.slide(3, "M3").jump(1, 4);
    b.slide(4, "M4").timed_jump(1, 5, 2);
    b.slide(5, "M5").exit(1);
    b.end().write(folder.file("SHOW.LVP"));
    ASSERT_EQ(web({"SHOW"}).status, 0);
    const std::string page = folder.file("SHOW.html");
    std::vector<std::string> a = browse(
        folder, open(page) + "," + eval("lumivox.slide") + ",{\"click\": [100, 240]}," +
                    eval("lumivox.slide") + ",{\"shot\": \"" + folder.file("jumped.png") + "\"}," +
                    "{\"back\": true}," + eval("lumivox.slide") + ",{\"click\": [500, 240]}," +
                    eval("lumivox.slide") + ",{\"shot\": \"" + folder.file("overlaid.png") +
                    "\"}," + "{\"click\": [320, 240]},{\"until\": \"lumivox.slide === 5\"}," +
                    eval("lumivox.slide") + ",{\"click\": [320, 240]}," + eval("lumivox.ended") +
                    "," + "{\"open\": \"about:blank\"}," + open(page + "#slide-2") + "," +
                    eval("lumivox.slide") + ",{\"click\": [320, 240]}," + eval("lumivox.ended") +
                    "," + open(page) + ",{\"click\": [320, 10]}," + eval("lumivox.waiting") + "," +
                    eval("document.getElementById('box').textContent") + ",{\"key\": \"Space\"}," +
                    eval("lumivox.waiting") + ",{\"requests\": true}");
    ASSERT_EQ(a.size(), 12u) << ::testing::PrintToString(a);
    EXPECT_EQ(a[0], "1");
    EXPECT_EQ(a[1], "2") << "a click on the left half jumps";
    EXPECT_TRUE(shows_marker(read_picture(folder.file("jumped.png")), 2));
    EXPECT_EQ(a[2], "1") << "the browser's Back returns";
    EXPECT_EQ(a[3], "3") << "the right half overlays";
    Picture overlaid = read_picture(folder.file("overlaid.png"));
    EXPECT_TRUE(shows_marker(overlaid, 1) && shows_marker(overlaid, 3)) << "drawn over slide 1";
    EXPECT_EQ(a[4], "5") << "slide 4's timed jump fired";
    EXPECT_EQ(a[5], "true") << "Exit ends the show";
    EXPECT_EQ(a[6], "2") << "#slide-2 opens slide 2";
    EXPECT_EQ(a[7], "true") << "previous with an empty history ends the show";
    EXPECT_EQ(a[8], "true") << "a command shows its box";
    EXPECT_NE(a[9].find("Command: echo hi"), std::string::npos) << a[9];
    EXPECT_EQ(a[10], "false") << "a key goes on";
    EXPECT_EQ(a[11], "0") << "nothing is fetched from elsewhere";
}

TEST_F(WebShow, PreviousGoesBackThroughTheSixteenNewest) {
    write_slide("A.SLD", 1);
    write_slide("B.SLD", 2);
    LvpBytes b = LvpBytes::plain(1);
    b.slide(1, "A").jump(1, 2, kLeftHalf).previous(2, kRightHalf);
    b.slide(2, "B").jump(1, 1, kLeftHalf).previous(2, kRightHalf);
    b.end().write(folder.file("SHOW.LVP"));
    ASSERT_EQ(web({"SHOW"}).status, 0);
    // 17 jumps, then 17 returns: 16 come back, the 17th ends the show.
    std::string steps = open(folder.file("SHOW.html"));
    for (int i = 0; i < 17; ++i)
        steps += ",{\"click\": [100, 240]}";
    for (int i = 0; i < 17; ++i)
        steps += ",{\"click\": [500, 240]}," + eval("lumivox.ended ? 0 : lumivox.slide");
    std::vector<std::string> a = browse(folder, steps);
    ASSERT_EQ(a.size(), 17u);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(a[static_cast<size_t>(i)], i % 2 == 0 ? "1" : "2") << "return " << i + 1;
    EXPECT_EQ(a[16], "0");
}

TEST_F(WebShow, TabReachesEveryAreaInListOrderAndEnterFollowsIt) {
    write_slide("A.SLD", 1);
    write_slide("B.SLD", 2);
    LvpBytes b = LvpBytes::plain(1);
    b.slide(1, "A")
        .exit(1, {0, 0, 1000, 1000})
        .jump(2, 2, kLeftHalf)
        .command(3, "ls", true, kRightHalf);
    b.slide(2, "B").exit(1);
    b.end().write(folder.file("SHOW.LVP"));
    ASSERT_EQ(web({"SHOW"}).status, 0);
    const std::string label = eval("document.activeElement.getAttribute('aria-label')");
    std::vector<std::string> a = browse(
        folder, open(folder.file("SHOW.html")) + ",{\"key\": \"Tab\"}," + label +
                    ",{\"key\": \"Tab\"}," + label + ",{\"key\": \"Tab\"}," + label +
                    ",{\"key\": \"Tab\"},{\"key\": \"Tab\"}," + label + ",{\"key\": \"Tab\"}," +
                    label + ",{\"key\": \"Enter\"}," + eval("lumivox.slide"));
    ASSERT_EQ(a.size(), 6u) << ::testing::PrintToString(a);
    EXPECT_EQ(a[0], "\"Program Exit\"");
    EXPECT_EQ(a[1], "\"Jump to Slide: B\"");
    EXPECT_EQ(a[2], "\"External Command: ls, with Pause\"");
    EXPECT_EQ(a[3], "\"Program Exit\"") << "round again, past the page itself";
    EXPECT_EQ(a[4], "\"Jump to Slide: B\"");
    EXPECT_EQ(a[5], "2") << "Enter follows the focused link";
}

TEST_F(WebShow, TheDemoPageStandsAloneAndIsSmall) {
    folder.copy_examples(
        {"DEMO.LVP", "title.sld", "menu.sld", "shapes.sld", "clock.sld", "badge.sld"});
    ASSERT_EQ(web({"DEMO", "played"}).status, 0);
    uintmax_t slides = 0;
    for (const char* f : {"title.sld", "menu.sld", "shapes.sld", "clock.sld", "badge.sld"})
        slides += fs::file_size(folder.file(f));
    const uintmax_t page = fs::file_size(folder.file("played.html"));
    EXPECT_LE(page, slides * 3 / 2 + 40 * 1024) << page << " bytes for " << slides;
    std::vector<std::string> a =
        browse(folder, open(folder.file("played.html")) + "," + eval("lumivox.slide") +
                           ",{\"requests\": true}");
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0], "1");
    EXPECT_EQ(a[1], "0") << "offline, and nothing fetched";
}

TEST_F(WebShow, FailuresAreSaidAndNothingIsWritten) {
    struct Case {
        const char* name;
        std::function<void()> make;
        std::vector<std::string> args;
        const char* said;
    };
    const Case cases[] = {
        {"a missing slide",
         [&] { LvpBytes::plain(1).slide(1, "GONE").exit(1).end().write(folder.file("SHOW.LVP")); },
         {"SHOW"},
         "Can't find slide file GONE.SLD."},
        {"a damaged presentation",
         [&] {
             std::ofstream(folder.file("SHOW.LVP"))
                 << "Lumivox Presentation File\r\n\x1a\xfe\xc1\xc9\x01";
         },
         {"SHOW"},
         ""},
        {"an output folder that is not there",
         [&] {
             write_slide("A.SLD", 1);
             LvpBytes::plain(1).slide(1, "A").exit(1).end().write(folder.file("SHOW.LVP"));
         },
         {"SHOW", "nowhere/OUT"},
         "Can't create file: nowhere/OUT.html"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        RunResult r = web(c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.out.find(c.said), std::string::npos) << r.out;
        for (const auto& e : fs::directory_iterator(folder.path()))
            EXPECT_NE(e.path().extension(), ".html") << e.path();
    }
}

// A compiled presentation carries its slides: the page takes each one's block of the file.
TEST_F(WebShow, ACompiledShowGivesTheSamePage) {
    folder.copy_examples(
        {"DEMO.LVP", "title.sld", "menu.sld", "shapes.sld", "clock.sld", "badge.sld"});
    RunOptions here;
    here.cwd = folder.path();
    // The compiled one under the same name in a folder of its own, away from the slide files.
    fs::create_directories(folder.file("packed"));
    ASSERT_EQ(run(program("lumicomp"), {"DEMO", "packed/DEMO"}, here).status, 0);
    ASSERT_EQ(web({"DEMO", "plain"}).status, 0);
    ASSERT_EQ(web({"packed/DEMO", "packed/page"}).status, 0) << "no slide file is needed";
    const std::string plain = read_text(folder.file("plain.html"));
    EXPECT_FALSE(plain.empty());
    EXPECT_TRUE(read_text(folder.file("packed/page.html")) == plain)
        << "the same slide bytes, controls and title";
}

// Names and commands as the player shows them: a command typed on Linux in UTF-8, and a slide
// named in code page 437 on DOS (its box characters bytes B0 B1 B2 DB C9 CD BB).
TEST_F(WebShow, TextsAreShownAsTheShowShowsThem) {
    const std::string dos_name = "BOX\xB0\xB1\xB2\xDB\xC9\xCD\xBB";
    write_slide("A.SLD", 1);
    write_slide(dos_name + ".SLD", 2);
    LvpBytes b = LvpBytes::plain(1);
    b.slide(1, "A").command(1, "echo caf\xC3\xA9", false, {0, 0, 10000, 500}).jump(2, 2, kLeftHalf);
    b.slide(2, dos_name).exit(1).end().write(folder.file("SHOW.LVP"));
    ASSERT_EQ(web({"SHOW"}).status, 0);
    const std::string page = folder.file("SHOW.html");
    std::vector<std::string> a =
        browse(folder, open(page) + "," +
                           eval("[...document.querySelectorAll('.area')].map((e) => "
                                "e.getAttribute('aria-label')).join('|')") +
                           ",{\"click\": [320, 10]}," +
                           eval("document.getElementById('box').textContent"));
    ASSERT_EQ(a.size(), 2u) << ::testing::PrintToString(a);
    EXPECT_EQ(a[0], "\"External Command: echo café|Jump to Slide: BOX░▒▓█╔═╗\"");
    EXPECT_EQ(a[1], "\"Command: echo café  (any key or click goes on)\"");
}
