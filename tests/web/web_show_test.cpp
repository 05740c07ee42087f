// lumiweb's page in a real headless Chromium: slides drawn as sldraw draws them, the show played
// by clicks, keys, timers and the browser's own history, offline, and the program's failures.
#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/backends/sharp_picture.h"
#include "platform/graphics/bgi.h"
#include "platform/graphics/drawn_vectors.h"
#include "show/slide_renderer.h"
#include "tests/show/headless_graphics.h"
#include "tests/support/imported_slides.h"
#include "tests/support/show_fixture.h"
#include "tests/support/text_snapshot.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// Gives the first of the two usual places that exists, or an empty string, which SetUp turns into
// a failure.
std::string chromium() {
    for (const char* c : {"/usr/bin/chromium", "/usr/bin/chromium-browser"})
        if (fs::exists(c)) return c;
    return "";
}

// Runs the steps in the browser; the answers of the steps that answer, a line each.
std::vector<std::string> browse(const TempFolder& folder, const std::string& steps) {
    // Steps are JSON objects joined by commas, and the brackets are added here. The stream is a
    // temporary and closes at the end of the statement, so the file is complete before node reads
    // it.
    std::ofstream(folder.file("steps.json")) << "[" << steps << "]";
    // Error output is merged in, so a browser or script that fails shows up as extra lines. The
    // tests check the number of answers first and print them all when it is wrong, which brings
    // such messages into the report.
    std::string out = command_output("node --no-warnings --experimental-websocket " +
                                     std::string(LUMIVOX_SOURCE_DIR) + "/tests/web/browser.mjs " +
                                     chromium() + " " + folder.file("steps.json") + " 2>&1");
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The page needs an absolute path. A fragment such as #slide-2 can simply be added to it.
std::string open(const std::string& page) {
    return "{\"open\": \"file://" + page + "\"}";
}
// The expression goes into a JSON string as it is, so it must hold no double quotes or
// backslashes; the callers use single quotes. Each eval step gives one line of answer, while open,
// click, key and shot give none, so answers are numbered by the evals and not by the steps.
std::string eval(const std::string& expression) {
    return "{\"eval\": \"" + expression + "\"}";
}

class WebShow : public ShowProgram {
  protected:
    // A fatal failure in SetUp keeps the test's body from running, so a machine without the
    // browser gives this one message.
    void SetUp() override { ASSERT_FALSE(chromium().empty()) << "chromium must be installed"; }
    // Runs in the test's folder, so shows and pages can be named without a path.
    RunResult web(const std::vector<std::string>& args) {
        RunOptions here;
        here.cwd = folder.path();
        return run(program("lumiweb"), args, here);
    }
};

// Pixels of two pictures of one size that differ in colour.
size_t differing_pixels(const Picture& a, const Picture& b) {
    // Compares only as far as the shorter picture goes and doesn't report the rest, so equal sizes
    // have to be checked separately.
    size_t differ = 0;
    for (size_t p = 0; p < a.rgb.size() && p < b.rgb.size(); ++p)
        differ += a.rgb[p] != b.rgb[p];
    return differ;
}

// Gathers the slides of two folders, passing over one that is absent, and adds the five examples
// by name. Sorting makes the numbers that the test builds from the list the same on each run.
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
    // Five of these are the named examples, so at least six more have to come from the folders.
    ASSERT_GE(slides.size(), 11u);
    std::string steps;
    for (size_t i = 0; i < slides.size(); ++i) {
        // A show of one slide, named by its path without the extension.
        const std::string name = "S" + std::to_string(i);
        // Takes off the four characters of ".sld", as the show names its slides without the
        // extension.
        const std::string slide = slides[i].substr(0, slides[i].size() - 4);
        LvpBytes::plain(1).slide(1, slide).exit(1).end().write(folder.file(name + ".LVP"));
        ASSERT_EQ(web({name}).status, 0) << slides[i];
        // The steps for all the pages are collected first, so the browser is started once and not
        // once for each slide.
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
        // Both directions are needed: one finds pixels the page has too many, the other those it
        // lacks. The exact comparison below is stricter; this one also tells whether a difference
        // is a shift by one pixel or something larger.
        EXPECT_GE(std::min(lit_share_within(page, ours, 1), lit_share_within(ours, page, 1)), 0.99);
        const size_t differ = differing_pixels(page, ours);
        EXPECT_EQ(differ, 0u) << "pixel for pixel";
    }
}

// One browser session walks through the whole show. Each slide carries a marker of its own number,
// so the pictures can tell which slides are on the screen apart from what the page says about
// itself.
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
    // The only slide here that moves on by itself. The test waits until slide 5 is reached instead
    // of for a fixed time, so a slow machine doesn't break it.
    b.slide(4, "M4").timed_jump(1, 5, 2);
    b.slide(5, "M5").exit(1);
    b.end().write(folder.file("SHOW.LVP"));
    ASSERT_EQ(web({"SHOW"}).status, 0);
    const std::string page = folder.file("SHOW.html");
    // Going to about:blank in between matters: opening the same page with just another fragment
    // would not load it anew, and the old history would still be there for "previous" to use. The
    // click at row 10 falls into the command's band, which is 500 of 10000 high, or 24 of the 480
    // rows.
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
    // Twelve answers: eleven evals and the count of requests. The size is asserted because the
    // indexes below would otherwise read past the end.
    ASSERT_EQ(a.size(), 12u) << ::testing::PrintToString(a);
    EXPECT_EQ(a[0], "1");
    EXPECT_EQ(a[1], "2") << "a click on the left half jumps";
    EXPECT_TRUE(shows_marker(read_picture(folder.file("jumped.png")), 2));
    EXPECT_EQ(a[2], "1") << "the browser's Back returns";
    EXPECT_EQ(a[3], "3") << "the right half overlays";
    Picture overlaid = read_picture(folder.file("overlaid.png"));
    // An overlay keeps what was there, so both markers must be visible. A plain jump would have
    // left only the second.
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
    // Both slides have the same two halves, left to jump and right to go back, so the same click
    // works whichever slide is showing.
    b.slide(1, "A").jump(1, 2, kLeftHalf).previous(2, kRightHalf);
    b.slide(2, "B").jump(1, 1, kLeftHalf).previous(2, kRightHalf);
    b.end().write(folder.file("SHOW.LVP"));
    ASSERT_EQ(web({"SHOW"}).status, 0);
    // 17 jumps, then 17 returns: 16 come back, the 17th ends the show.
    std::string steps = open(folder.file("SHOW.html"));
    // The jumps alternate between the slides, so after 17 of them slide 2 is showing. They leave
    // 17 slides behind, of which the oldest is dropped.
    for (int i = 0; i < 17; ++i)
        steps += ",{\"click\": [100, 240]}";
    // The ended show is reported as 0, which is no slide of this show, so a single number tells
    // both where the show is and whether it is over.
    for (int i = 0; i < 17; ++i)
        steps += ",{\"click\": [500, 240]}," + eval("lumivox.ended ? 0 : lumivox.slide");
    std::vector<std::string> a = browse(folder, steps);
    ASSERT_EQ(a.size(), 17u);
    // The last jump left slide 1, so the first return shows 1, the second shows 2, and so on in
    // turn up to the sixteenth, which shows 2.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(a[static_cast<size_t>(i)], i % 2 == 0 ? "1" : "2") << "return " << i + 1;
    EXPECT_EQ(a[16], "0");
}

TEST_F(WebShow, TabReachesEveryAreaInListOrderAndEnterFollowsIt) {
    write_slide("A.SLD", 1);
    write_slide("B.SLD", 2);
    LvpBytes b = LvpBytes::plain(1);
    // The controls are given in an order that isn't that of their places on the screen: focus has
    // to follow the list.
    b.slide(1, "A")
        .exit(1, {0, 0, 1000, 1000})
        .jump(2, 2, kLeftHalf)
        .command(3, "ls", true, kRightHalf);
    b.slide(2, "B").exit(1);
    b.end().write(folder.file("SHOW.LVP"));
    ASSERT_EQ(web({"SHOW"}).status, 0);
    // Asks for the label of whatever has the focus. Strings come back as JSON, with their quotes,
    // while numbers and booleans are bare.
    const std::string label = eval("document.activeElement.getAttribute('aria-label')");
    // After the third area two Tabs are sent before the next question, because one of the stops on
    // the way round is the page itself. One more Tab reaches the jump, so that Enter has a link
    // with a visible effect.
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
    // The limit grows with the slides: half as much again as their files, plus 40 KB for the rest
    // of the page. Slides of 10,000 bytes in all would allow 15,000 + 40,960 = 55,960 bytes.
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
        // Prepares the folder just before its case runs. The cases share one folder and overwrite
        // the same SHOW.LVP, so preparing them all in advance would leave only the last.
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
        // No page of any name may be there, not even an incomplete one. As the folder is shared, a
        // page left by one case would also fail those after it.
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
    // Compiling needs the slide files, so it runs where they are; only the result goes into the
    // other folder.
    ASSERT_EQ(run(program("lumicomp"), {"DEMO", "packed/DEMO"}, here).status, 0);
    ASSERT_EQ(web({"DEMO", "plain"}).status, 0);
    ASSERT_EQ(web({"packed/DEMO", "packed/page"}).status, 0) << "no slide file is needed";
    // The check for an empty page is needed because two files that both read as empty would
    // compare as equal.
    const std::string plain = read_text(folder.file("plain.html"));
    EXPECT_FALSE(plain.empty());
    EXPECT_TRUE(read_text(folder.file("packed/page.html")) == plain)
        << "the same slide bytes, controls and title";
}

// Slides whose lines reach far off the screen: the page clips them as the player does, so every
// pixel is sldraw's, and it draws them without walking the pixels off the screen (the figure of
// its time is the benchmark's).
TEST_F(WebShow, FarOffLinesAreDrawnPixelForPixelAsSldrawDrawsThem) {
    struct Case {
        const char* name;
        int16_t high_x, high_y;
        // At 32767 the ends cover almost all of a 16-bit number, so differences between two ends
        // no longer fit in 16 bits: from -32767 to 32767 is 65534.
        int range; // vector ends from -range to +range slide units
        int vectors;
        bool fills;
    };
    const Case cases[] = {
        {"a slide of 1000 x 750 with ends up to 30,000 off", 1000, 750, 30000, 1000, false},
        {"the whole 16-bit range on a slide of 10 x 8", 10, 8, 32767, 300, false},
        {"fills with corners far off", 1000, 750, 20000, 200, true},
    };
    std::string steps;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // A fixed seed for each case, and the standard fixes this generator's sequence, so a
        // failure can be repeated.
        std::mt19937 random(static_cast<unsigned>(7 + i));
        auto end = [&] {
            // For a range of 30000 the remainder runs from 0 to 60000 and the result from -30000
            // to 30000, both ends included. The remainder becomes an int before the subtraction,
            // as an unsigned one would wrap round and not go below zero.
            return static_cast<int16_t>(static_cast<int>(random() % (2u * c.range + 1)) - c.range);
        };
        // A line through a point of the screen out to a far end and as far the other way; every
        // other one stops at the point.
        auto through = [&](int high, int16_t far, bool both) {
            const int on = static_cast<int>(random() % static_cast<unsigned>(high + 1));
            // The far end is mirrored in the point: with 400 on the screen and 30000 far off, the
            // other end is 800 - 30000 = -29200, and the middle is 400 again. Near the ends of the
            // 16-bit range the result is clamped, which shifts the line a little but keeps the
            // number valid.
            return static_cast<int16_t>(both ? std::clamp(2 * on - far, -32768, 32767) : on);
        };
        tools::SldBytes s;
        s.header(c.high_x, c.high_y);
        for (int v = 0; v < c.vectors; ++v) {
            // The colour changes every 50 vectors and runs from 1 to 15, then starts again: vector
            // 700 gets 15 and vector 750 gets 1. Zero is left out, and the first vector already
            // has a colour.
            if (v % 50 == 0) s.colour(static_cast<uint8_t>(v / 50 % 15 + 1));
            if (c.fills) {
                // From three to six corners in turn. The x goes to both sides, while the y is made
                // zero or more.
                std::vector<std::pair<int16_t, int16_t>> corners;
                for (int k = 0; k < 3 + v % 4; ++k)
                    corners.emplace_back(end(), static_cast<int16_t>(std::abs(end())));
                s.fill(corners);
            } else {
                const int16_t fx = end(), fy = end();
                s.vector(fx, fy, through(c.high_x, fx, v % 2), through(c.high_y, fy, v % 2));
            }
        }
        const std::string name = "F" + std::to_string(i);
        s.end().write(folder.file(name + ".SLD"));
        LvpBytes::plain(1).slide(1, name).exit(1).end().write(folder.file(name + ".LVP"));
        ASSERT_EQ(web({name}).status, 0);
        // Asking for the slide gives one answer for each page and shows that its script got
        // through the drawing and is running.
        steps += (i ? "," : "") + open(folder.file(name + ".html")) + "," + eval("lumivox.slide") +
                 ",{\"shot\": \"" + folder.file(name + ".png") + "\"}";
    }
    std::vector<std::string> a = browse(folder, steps);
    ASSERT_EQ(a.size(), std::size(cases)) << ::testing::PrintToString(a);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(a[i], "1") << "drawn and playing";
        const std::string name = "F" + std::to_string(i);
        ASSERT_EQ(
            run(program("sldraw"), {folder.file(name + ".SLD"), folder.file(name + "-sldraw.png")})
                .status,
            0);
        Picture page = read_picture(folder.file(name + ".png"));
        Picture ours = read_picture(folder.file(name + "-sldraw.png"));
        ASSERT_EQ(page.width, ours.width);
        ASSERT_EQ(page.height, ours.height);
        const size_t differ = differing_pixels(page, ours);
        EXPECT_EQ(differ, 0u) << "of " << ours.lit_count() << " lit";
        // Two black pictures would also agree pixel for pixel, so the comparison counts only if
        // plenty is lit.
        EXPECT_GT(ours.lit_count(), 1000u) << "the lines cross the screen";
    }
}

// One slide file shown by two slides, and a copy of it under another name, are in the page once.
TEST_F(WebShow, EachDistinctSlideFileIsEmbeddedOnce) {
    std::mt19937 random(5);
    tools::SldBytes s;
    // No colour is named before the first vector. Such a slide keeps its vectors in the page, as
    // the PLAIN case of the next test shows, so its full size counts here.
    s.header(4000, 3000);
    for (int v = 0; v < 131072; ++v) // 8 bytes each: a slide of 1 MB
        s.vector(static_cast<int16_t>(random() % 4000), static_cast<int16_t>(random() % 3000),
                 static_cast<int16_t>(random() % 4000), static_cast<int16_t>(random() % 3000));
    s.end().write(folder.file("BIG.SLD"));
    // s already holds its end record from the line above, so the two files are equal byte for byte
    // and differ only in name.
    s.write(folder.file("COPY.SLD"));
    ASSERT_GE(fs::file_size(folder.file("BIG.SLD")), 1u << 20);
    LvpBytes b = LvpBytes::plain(1);
    // Slides 1 and 2 share a file by name, while slide 3 has the same contents under another name.
    // Comparing names alone would catch the first pair but not the second.
    b.slide(1, "BIG").jump(1, 2);
    b.slide(2, "BIG").jump(1, 3);
    b.slide(3, "COPY").exit(1);
    b.end().write(folder.file("SHOW.LVP"));
    ASSERT_EQ(web({"SHOW"}).status, 0);
    // The limit lies between one copy and two: the vectors alone take 1024 KB, and twice that,
    // uncompressed, is 2048 KB.
    EXPECT_LT(fs::file_size(folder.file("SHOW.html")), 1536u * 1024) << "the slide once";
    std::vector<std::string> a = browse(
        folder, open(folder.file("SHOW.html")) + ",{\"shot\": \"" + folder.file("1.png") +
                    "\"},{\"click\": [320, 240]}," + eval("lumivox.slide") + ",{\"shot\": \"" +
                    folder.file("2.png") + "\"},{\"click\": [320, 240]}," + eval("lumivox.slide") +
                    ",{\"shot\": \"" + folder.file("3.png") + "\"}");
    ASSERT_EQ(a.size(), 2u) << ::testing::PrintToString(a);
    EXPECT_EQ(a[0], "2");
    EXPECT_EQ(a[1], "3");
    Picture first = read_picture(folder.file("1.png"));
    // More than 100,000 of the 307,200 pixels are lit, so the equality checked next isn't that of
    // blank pictures.
    EXPECT_GT(first.lit_count(), 100000u);
    for (const char* shot : {"2.png", "3.png"})
        EXPECT_TRUE(read_picture(folder.file(shot)).rgb == first.rgb)
            << shot << " is the same slide";
}

// A large slide goes into the page as the frame the player's renderer draws of it; overlaid on
// a slide of lines it leaves them where it draws nothing, as the player does. One that draws
// before it names a colour (in the colour the slide before it left) keeps its vectors.
TEST_F(WebShow, SlidesDrawnAheadAreOverlaidAsThePlayerOverlaysThem) {
    tools::SldBytes base;
    base.header(639, 479).colour(3);
    for (int16_t x = 0; x < 640; x += 16)
        base.vector(x, 0, static_cast<int16_t>(639 - x), 479);
    base.end().write(folder.file("BASE.SLD"));
    // About 6,000 short vectors and a fill over the right of the screen: some 48 KB.
    auto busy = [](bool colour_first) {
        std::mt19937 random(3);
        tools::SldBytes s;
        s.header(639, 479);
        if (colour_first) s.colour(2);
        for (int v = 0; v < 6000; ++v) {
            if (v == 3000) s.colour(5);
            const auto x = static_cast<int16_t>(320 + random() % 300),
                       y = static_cast<int16_t>(random() % 470);
            s.vector(x, y, static_cast<int16_t>(x + random() % 20),
                     static_cast<int16_t>(y + random() % 10));
        }
        s.colour(6).fill({{400, 100}, {600, 120}, {500, 300}});
        return s.end();
    };
    busy(true).write(folder.file("FRAMED.SLD"));
    busy(true).write(folder.file("CUT.SLD"));
    fs::resize_file(folder.file("CUT.SLD"), fs::file_size(folder.file("CUT.SLD")) / 2 + 3);
    busy(false).write(folder.file("PLAIN.SLD"));
    struct Case {
        const char* slide;
        bool drawn_ahead;
    };
    const Case cases[] = {{"FRAMED", true}, {"CUT", true}, {"PLAIN", false}};
    std::string steps;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slide);
        ASSERT_GE(fs::file_size(folder.file(std::string(c.slide) + ".SLD")), 16u * 1024);
        LvpBytes b = LvpBytes::plain(1);
        b.slide(1, "BASE").overlay(1, 2);
        b.slide(2, c.slide).exit(1);
        b.end().write(folder.file(std::string(c.slide) + ".LVP"));
        ASSERT_EQ(web({c.slide}).status, 0);
        ASSERT_EQ(web({"--sharp", c.slide, std::string(c.slide) + "-lines"}).status, 0);
        const std::string page = read_text(folder.file(std::string(c.slide) + ".html"));
        const std::string lines = read_text(folder.file(std::string(c.slide) + "-lines.html"));
        EXPECT_EQ(page.find("\"frame\"") != std::string::npos, c.drawn_ahead);
        EXPECT_EQ(lines.find("\"frame\""), std::string::npos) << "a sharp page keeps the lines";
        if (c.drawn_ahead) {
            const size_t frame = page.find("{\"frame\":\"") + 10;
            EXPECT_LT(page.find('"', frame) - frame,
                      fs::file_size(folder.file(std::string(c.slide) + ".SLD")) * 4 / 3)
                << "the frame is smaller than the slide's bytes";
        }
        ASSERT_EQ(
            play({c.slide}, "click 320 240\nsnap " + std::string(c.slide) + "\nclick 1 1\n").status,
            0);
        steps += (steps.empty() ? "" : ",") + open(folder.file(std::string(c.slide) + ".html")) +
                 ",{\"click\": [320, 240]}," + eval("lumivox.slide") + ",{\"shot\": \"" +
                 folder.file(std::string(c.slide) + "-page.png") + "\"}";
    }
    std::vector<std::string> a = browse(folder, steps);
    ASSERT_EQ(a.size(), std::size(cases)) << ::testing::PrintToString(a);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].slide);
        EXPECT_EQ(a[i], "2");
        Picture page = read_picture(folder.file(std::string(cases[i].slide) + "-page.png"));
        Picture player = snap(cases[i].slide);
        ASSERT_EQ(page.width, player.width);
        ASSERT_EQ(page.height, player.height);
        EXPECT_EQ(differing_pixels(page, player), 0u) << "of " << player.lit_count() << " lit";
        EXPECT_GT(player.lit_count(), 5000u);
    }
}

// Names and commands as the player shows them: a command typed on Linux in UTF-8, and a slide
// named in code page 437 on DOS (its box characters bytes B0 B1 B2 DB C9 CD BB).
TEST_F(WebShow, TextsAreShownAsTheShowShowsThem) {
    const std::string dos_name = "BOX\xB0\xB1\xB2\xDB\xC9\xCD\xBB";
    write_slide("A.SLD", 1);
    write_slide(dos_name + ".SLD", 2);
    LvpBytes b = LvpBytes::plain(1);
    // The accented letter is the two bytes C3 A9. Read in code page 437 they would be two other
    // characters, so this and the slide's name need different readings within one show.
    b.slide(1, "A").command(1, "echo caf\xC3\xA9", false, {0, 0, 10000, 500}).jump(2, 2, kLeftHalf);
    b.slide(2, dos_name).exit(1).end().write(folder.file("SHOW.LVP"));
    ASSERT_EQ(web({"SHOW"}).status, 0);
    const std::string page = folder.file("SHOW.html");
    // Joins the labels of all the areas in page order, so one answer covers the command and the
    // jump. The click then opens the command's box, where the same text has to appear again.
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

// A page made with --sharp at a 1920 x 1440 viewport: the slide's one-pixel lines drawn one or
// two device pixels thick (the picture scaled three times makes them three), its areas where
// they are at 640 x 480, and the button back to the player's pixels.
TEST_F(WebShow, ASharpPageDrawsThinLinesAndItsAreasStayWhereTheyAre) {
    tools::SldBytes ruled;
    ruled.header(639, 479).colour(7);
    // Six lines, at 40, 120 and so on to 440. Scaled three times they are 240 rows apart, far
    // enough that neighbours can't run together when their thickness is measured.
    for (int16_t y = 40; y < 480; y += 80)
        ruled.vector(0, y, 639, y);
    ASSERT_TRUE(ruled.end().write(folder.file("RULED.SLD")));
    write_slide("M2.SLD", 2);
    LvpBytes::plain(1)
        .slide(1, "RULED")
        .jump(1, 2, kLeftHalf)
        .slide(2, "M2")
        .previous(1)
        .end()
        .write(folder.file("SHOW.LVP"));
    ASSERT_EQ(web({"--sharp", "SHOW"}).status, 0);
    const std::string page = folder.file("SHOW.html");
    const std::string big = "{\"viewport\": [1920, 1440]}";
    // The clicks are in the pixels of the large viewport: 1700 across is in its right half, and
    // 300 is the 100 of a 640-wide screen. The click on the button is sent as an eval and so gives
    // an answer too, a[3], which holds nothing to check.
    std::vector<std::string> a = browse(
        folder, open(page) + "," + big + "," + eval("lumivox.sharp") + ",{\"shot\": \"" +
                    folder.file("sharp.png") + "\"},{\"click\": [1700, 700]}," +
                    eval("lumivox.slide") + ",{\"click\": [300, 700]}," + eval("lumivox.slide") +
                    ",{\"back\": true}," + eval("document.getElementById('sharpness').click()") +
                    "," + eval("lumivox.sharp") + ",{\"shot\": \"" + folder.file("pixels.png") +
                    "\"}");
    ASSERT_EQ(a.size(), 5u) << ::testing::PrintToString(a);
    EXPECT_EQ(a[0], "true");
    EXPECT_EQ(a[1], "1") << "the right half has no area";
    EXPECT_EQ(a[2], "2") << "the left half jumps, as at 640 x 480";
    EXPECT_EQ(a[4], "false") << "the button turns sharp drawing off";
    // Down a column of each picture, the rows that each line lights.
    auto thickest = [](const Picture& p) {
        int most = 0, run = 0;
        for (int y = 0; y < p.height; ++y) {
            run = p.at(960, y) == 0xFFFFFF ? run + 1 : 0;
            most = std::max(most, run);
        }
        return most;
    };
    const Picture sharp = read_picture(folder.file("sharp.png"));
    const Picture pixels = read_picture(folder.file("pixels.png"));
    ASSERT_EQ(sharp.width, 1920);
    // The lower bound is needed as well: a page that drew no lines would have a thickness of 0 and
    // pass the upper one.
    EXPECT_GE(thickest(sharp), 1);
    EXPECT_LE(thickest(sharp), 2);
    EXPECT_EQ(thickest(pixels), 3) << "the player's pixels, scaled three times";
}

// The slide drawn as the sharp window draws it at width x height: on the headless screen with
// what it draws kept, then from what was kept. With `rounded`, its lines' ends are put at their
// screen pixels' centres, as a display that knows no finer would put them.
Picture window_picture(const std::string& sld, int width, int height, bool rounded) {
    namespace gfx = platform::graphics;
    HeadlessGraphics screen;
    EXPECT_TRUE(screen.started);
    gfx::keep_drawn_vectors(true);
    gfx::clear_device();
    if (FILE* f = std::fopen(sld.c_str(), "rb")) {
        show::draw_slide(f, -1);
        std::fclose(f);
    }
    gfx::DrawnVectors kept = gfx::drawn_vectors();
    gfx::keep_drawn_vectors(false);
    EXPECT_TRUE(kept.complete);
    EXPECT_EQ(kept.fine.size(), kept.points.size()) << "the window knew where the lines lie";
    if (rounded) kept.fine.clear();
    std::array<uint32_t, 256> colours{};
    for (int i = 0; i < 256; ++i)
        colours[static_cast<size_t>(i)] =
            gfx::palette_rgb(screen.fb(), static_cast<uint8_t>(i)) & 0xFFFFFF;
    Picture p;
    p.width = width;
    p.height = height;
    p.rgb = platform::backends::sharp_picture(kept, colours, screen.fb().width, screen.fb().height,
                                              width, height);
    for (uint32_t& c : p.rgb)
        c &= 0xFFFFFF;
    return p;
}

// At 1920 x 1440 a sharp page draws a slide's lines where the slide puts them, finer than the
// screen's pixels, as the sharp window draws them, pixel for pixel: a slide of 4,000 x 3,000
// units that the page reads itself (its lines of every kind of record, and a fill, which keeps
// its screen pixels), one large enough that lumiweb reads it ahead, and one in the screen's own
// pixels, whose lines lie at their pixels' centres. Drawn at their screen pixels' centres the
// finer slides' lines would light thousands of other pixels.
TEST_F(WebShow, ASharpPageDrawsLinesWhereTheSlidePutsThemAsTheWindowDoes) {
    std::mt19937 random(7);
    const auto lines = [&](tools::SldBytes& s, int16_t high_x, int16_t high_y, int count) {
        s.header(high_x, high_y).colour(7);
        for (int v = 0; v < count; ++v) {
            if (v % 300 == 0) s.colour(static_cast<uint8_t>(1 + v / 300 % 15));
            const auto x = static_cast<int16_t>(random() % high_x),
                       y = static_cast<int16_t>(random() % high_y);
            // Within the slide: a line off the screen is clipped apart from these.
            const int to_x = x + static_cast<int>(random() % 401) - 200,
                      to_y = y + static_cast<int>(random() % 301) - 150;
            s.vector(x, y, static_cast<int16_t>(std::clamp(to_x, 0, int{high_x})),
                     static_cast<int16_t>(std::clamp(to_y, 0, int{high_y})));
        }
    };
    tools::SldBytes small, large, pixels;
    lines(small, 4000, 3000, 300);
    small.offset_vector(20, 30, -90, 70).endpoint_vector(50, -60).endpoint_vector(-7, 9);
    small.fill({{300, 300}, {900, 420}, {500, 1100}}).colour(14).vector(1, 1, 3998, 2998);
    ASSERT_TRUE(small.end().write(folder.file("SMALL.SLD")));
    lines(large, 4000, 3000, 3000);
    ASSERT_TRUE(large.end().write(folder.file("LARGE.SLD")));
    lines(pixels, 639, 479, 300);
    ASSERT_TRUE(pixels.end().write(folder.file("PIXELS.SLD")));
    ASSERT_LT(fs::file_size(folder.file("SMALL.SLD")), 16u * 1024) << "read by the page";
    ASSERT_GE(fs::file_size(folder.file("LARGE.SLD")), 16u * 1024) << "read ahead by lumiweb";
    LvpBytes b = LvpBytes::plain(1);
    b.slide(1, "SMALL").jump(1, 2);
    b.slide(2, "LARGE").jump(1, 3);
    b.slide(3, "PIXELS").exit(1);
    b.end().write(folder.file("SHOW.LVP"));
    ASSERT_EQ(web({"--sharp", "SHOW"}).status, 0);
    EXPECT_NE(read_text(folder.file("SHOW.html")).find("\"shapes\""), std::string::npos);
    const auto shot = [&](const std::string& name) {
        return ",{\"shot\": \"" + folder.file(name + ".png") + "\"}";
    };
    const std::string click = ",{\"click\": [960, 720]}";
    std::vector<std::string> a =
        browse(folder, "{\"viewport\": [1920, 1440]}," + open(folder.file("SHOW.html")) + "," +
                           eval("document.getElementById('sharpness').style.visibility = "
                                "'hidden'") +
                           "," + eval("lumivox.sharp") + shot("SMALL") + click + shot("LARGE") +
                           click + "," + eval("lumivox.slide") + shot("PIXELS"));
    ASSERT_EQ(a.size(), 3u) << ::testing::PrintToString(a);
    EXPECT_EQ(a[1], "true");
    EXPECT_EQ(a[2], "3");
    for (const char* name : {"SMALL", "LARGE", "PIXELS"}) {
        SCOPED_TRACE(name);
        const Picture page = read_picture(folder.file(std::string(name) + ".png"));
        const std::string sld = folder.file(std::string(name) + ".SLD");
        const Picture window = window_picture(sld, 1920, 1440, false);
        ASSERT_EQ(page.width, 1920);
        ASSERT_EQ(page.height, 1440);
        EXPECT_GT(window.lit_count(), 20000u);
        EXPECT_EQ(differing_pixels(page, window), 0u) << "of " << window.lit_count() << " lit";
        const size_t rounding = differing_pixels(window_picture(sld, 1920, 1440, true), window);
        if (std::string(name) == "PIXELS")
            EXPECT_EQ(rounding, 0u) << "a slide in pixels has its lines at their centres";
        else
            EXPECT_GT(rounding, 5000u) << "the slide's lines lie finer than its pixels";
    }
}

// At 640 x 480 the sharp drawing of the demo's slides lights the pixels the player's lights,
// within a pixel (the button, whose words change, is kept out of the pictures).
TEST_F(WebShow, AtSixHundredAndFortyTheSharpPageAgreesWithThePixels) {
    for (const char* s : {"title", "menu", "shapes", "clock", "badge"}) {
        SCOPED_TRACE(s);
        // Each example is copied over the last one under the same name, so the show, the page and
        // the steps can stay the same in each round.
        fs::copy_file(std::string(LUMIVOX_BIN_DIR) + "/../examples/" + s + ".sld",
                      folder.file("S.SLD"), fs::copy_options::overwrite_existing);
        LvpBytes::plain(1).slide(1, "S").exit(1).end().write(folder.file("ONE.LVP"));
        ASSERT_EQ(web({"--sharp", "ONE"}).status, 0);
        const std::string button = "document.getElementById('sharpness')";
        // Both pictures come from one page, before and after the button switches the drawing. A
        // hidden button still takes a click from a script. The two answers aren't looked at; their
        // number shows that both steps ran.
        std::vector<std::string> a =
            browse(folder, open(folder.file("ONE.html")) + "," +
                               eval(button + ".style.visibility = 'hidden'") + ",{\"shot\": \"" +
                               folder.file("sharp.png") + "\"}," + eval(button + ".click()") +
                               ",{\"shot\": \"" + folder.file("pixels.png") + "\"}");
        ASSERT_EQ(a.size(), 2u) << ::testing::PrintToString(a);
        const Picture sharp = read_picture(folder.file("sharp.png"));
        const Picture pixels = read_picture(folder.file("pixels.png"));
        ASSERT_EQ(sharp.width, 640);
        // Measured in both directions, so that neither missing nor additional lines pass. One
        // pixel of tolerance is given because sharp lines needn't fall on exactly the player's
        // pixels.
        EXPECT_GE(lit_share_within(pixels, sharp, 1), 0.99);
        EXPECT_GE(lit_share_within(sharp, pixels, 1), 0.99);
    }
}

// The importer's logo and photograph on a sharp page at 1600 x 900 (a stage of 1200 x 900) and
// 1920 x 1440: the stage shows the slide's picture scaled, fills of one row of pixels included,
// colour for colour but for a few pixels, and as much of it lit.
TEST_F(WebShow, ImportedPicturesOnASharpPageShowAsThePictureScaled) {
    const std::vector<std::string> slides = write_imported_slides(folder.path());
    ASSERT_EQ(slides.size(), 2u) << "sldimport or ImageMagick failed";
    const struct {
        int width, height, stage_left, stage_width, stage_height;
    } sizes[] = {{1600, 900, 200, 1200, 900}, {1920, 1440, 0, 1920, 1440}};
    std::string steps;
    for (const std::string& slide : slides) {
        LvpBytes::plain(1).slide(1, slide).exit(1).end().write(folder.file(slide + ".LVP"));
        ASSERT_EQ(web({"--sharp", slide}).status, 0);
        ASSERT_EQ(run(program("sldraw"), {folder.file(slide + ".SLD"), folder.file(slide + ".png")})
                      .status,
                  0);
        steps += (steps.empty() ? "" : ",") + open(folder.file(slide + ".html")) + "," +
                 eval("document.getElementById('sharpness').style.visibility = 'hidden'");
        for (const auto& size : sizes)
            steps += ",{\"viewport\": [" + std::to_string(size.width) + ", " +
                     std::to_string(size.height) + "]},{\"shot\": \"" +
                     folder.file(slide + std::to_string(size.width) + ".png") + "\"}";
    }
    std::vector<std::string> a = browse(folder, steps);
    ASSERT_EQ(a.size(), slides.size()) << ::testing::PrintToString(a);
    for (const std::string& slide : slides) {
        const Picture pixels = read_picture(folder.file(slide + ".png"));
        ASSERT_EQ(pixels.width, 640);
        for (const auto& size : sizes) {
            SCOPED_TRACE(slide + " at " + std::to_string(size.width));
            const Picture shot =
                read_picture(folder.file(slide + std::to_string(size.width) + ".png"));
            ASSERT_EQ(shot.width, size.width);
            Picture stage;
            stage.width = size.stage_width;
            stage.height = size.stage_height;
            for (int y = 0; y < size.stage_height; ++y)
                for (int x = 0; x < size.stage_width; ++x)
                    stage.rgb.push_back(shot.at(size.stage_left + x, y));
            const Picture scaled = scaled_picture(pixels, size.stage_width, size.stage_height);
            EXPECT_GE(same_colour_share(stage, scaled), 0.99);
            EXPECT_NEAR(static_cast<double>(stage.lit_count()) / stage.rgb.size(),
                        static_cast<double>(scaled.lit_count()) / scaled.rgb.size(), 0.005);
        }
    }
}

// On a sharp page a slide drawn over another adds its shapes to the sharp picture: the picture
// after the overlay is the one drawn whole from every shape (as a change of the window's size
// draws it), and has both slides in it.
TEST_F(WebShow, AnOverlayOnASharpPageAddsToThePictureAsAWholeDrawingWould) {
    tools::SldBytes base, over;
    base.header(639, 479).colour(2).fill({{40, 40}, {300, 60}, {200, 400}});
    for (int16_t y = 20; y < 480; y += 37)
        base.vector(0, y, 639, static_cast<int16_t>(479 - y));
    over.header(639, 479).colour(14).fill({{350, 100}, {600, 100}, {600, 101}, {350, 101}});
    for (int16_t x = 330; x < 640; x += 23)
        over.vector(x, 0, static_cast<int16_t>(x - 300), 479);
    ASSERT_TRUE(base.end().write(folder.file("BASE.SLD")));
    ASSERT_TRUE(over.end().write(folder.file("OVER.SLD")));
    LvpBytes b = LvpBytes::plain(1);
    b.slide(1, "BASE").overlay(1, 2);
    b.slide(2, "OVER").exit(1);
    b.end().write(folder.file("SHOW.LVP"));
    ASSERT_EQ(web({"--sharp", "SHOW"}).status, 0);
    const std::string hide =
        eval("document.getElementById('sharpness').style.visibility = 'hidden'");
    std::vector<std::string> a = browse(
        folder, "{\"viewport\": [1600, 1200]}," + open(folder.file("SHOW.html")) + "," + hide +
                    ",{\"shot\": \"" + folder.file("base.png") + "\"},{\"click\": [800, 600]}," +
                    eval("lumivox.slide") + ",{\"shot\": \"" + folder.file("added.png") +
                    "\"},{\"viewport\": [1600, 1201]},{\"viewport\": [1600, 1200]},{\"shot\": \"" +
                    folder.file("whole.png") + "\"}");
    ASSERT_EQ(a.size(), 2u) << ::testing::PrintToString(a);
    EXPECT_EQ(a[1], "2");
    const Picture before = read_picture(folder.file("base.png"));
    const Picture added = read_picture(folder.file("added.png"));
    const Picture whole = read_picture(folder.file("whole.png"));
    ASSERT_EQ(added.width, 1600);
    EXPECT_EQ(differing_pixels(added, whole), 0u);
    EXPECT_GT(differing_pixels(added, before), 10000u) << "the overlay shows";
    EXPECT_GT(before.lit_count(), 50000u);
}

// A sharp page carries its large slides as the shapes lumiweb read from them: the picture is
// the player's, pixel for pixel, with the button on the player's pixels, and agrees with them
// within a pixel drawn sharp. One file is shown by two slides after slides that leave different
// colours (its first lines draw in the colour left before it); a later one alone has ends far
// off the screen, fills (one of more points than a fill holds) and the short vector records.
TEST_F(WebShow, ASharpPageDrawsItsLargeSlidesFromTheShapesLumiwebRead) {
    tools::SldBytes red, green, many, far;
    red.header(639, 479).colour(1).vector(0, 0, 639, 479).end().write(folder.file("RED.SLD"));
    green.header(639, 479).colour(3).vector(0, 479, 639, 0).end().write(folder.file("GREEN.SLD"));
    std::mt19937 random(5);
    many.header(4000, 3000);
    for (int v = 0; v < 4000; ++v) {
        if (v == 2000) many.colour(4);
        if (v == 3000) many.colour(11);
        const auto x = static_cast<int16_t>(random() % 4000),
                   y = static_cast<int16_t>(random() % 3000);
        many.vector(x, y, static_cast<int16_t>(x + random() % 300),
                    static_cast<int16_t>(y + random() % 200));
    }
    ASSERT_TRUE(many.end().write(folder.file("MANY.SLD")));
    // Units of 1/6.39 pixel: a point 30,000 units off lies 190,000 pixels off.
    far.header(100, 75).colour(2);
    for (int v = 0; v < 2500; ++v) {
        const auto x = static_cast<int16_t>(random() % 100),
                   y = static_cast<int16_t>(random() % 75);
        if (v % 50 == 0)
            far.vector(x, y, static_cast<int16_t>(v % 100 == 0 ? 30000 : -30000),
                       static_cast<int16_t>(-20000 + v));
        else
            far.vector(x, y, static_cast<int16_t>(x + random() % 9 - 4),
                       static_cast<int16_t>(y + random() % 7 - 3));
        far.offset_vector(3, -2, -4, 5).endpoint_vector(-6, 2);
        if (v % 500 == 0) far.colour(static_cast<uint8_t>(v / 500 + 5));
    }
    far.fill({{10, 10}, {60, 15}, {30, 70}}).fill({{80, 40}, {140, 50}, {90, 90}, {70, 60}});
    std::vector<std::pair<int16_t, int16_t>> eleven;
    for (int16_t k = 0; k < 11; ++k)
        eleven.push_back({static_cast<int16_t>(5 + 8 * k), static_cast<int16_t>(k % 2 ? 20 : 60)});
    ASSERT_TRUE(
        far.fill(eleven).colour(7).vector(0, 0, 99, 74).end().write(folder.file("FAR.SLD")));
    for (const char* big : {"MANY.SLD", "FAR.SLD"})
        ASSERT_GE(fs::file_size(folder.file(big)), 16u * 1024) << big;
    LvpBytes b = LvpBytes::plain(1);
    b.slide(1, "RED").jump(1, 2);
    b.slide(2, "MANY").jump(1, 3);
    b.slide(3, "GREEN").jump(1, 4);
    b.slide(4, "MANY").jump(1, 5);
    b.slide(5, "FAR").exit(1);
    b.end().write(folder.file("SHOW.LVP"));
    // On VGA's screen, and on one of another shape in the 256 colours of the CAD index.
    const struct {
        std::vector<std::string> screen;
        int width, height;
    } screens[] = {{{}, 640, 480}, {{"--screen=1080x1920"}, 1080, 1920}};
    for (const auto& on : screens) {
        SCOPED_TRACE(on.width);
        std::vector<std::string> args = on.screen;
        args.insert(args.begin(), "--sharp");
        args.push_back("SHOW");
        ASSERT_EQ(web(args).status, 0);
        const std::string page = read_text(folder.file("SHOW.html"));
        size_t packed = 0;
        for (size_t at = page.find("\"shapes\""); at != std::string::npos;
             at = page.find("\"shapes\"", at + 1))
            ++packed;
        EXPECT_EQ(packed, 2u) << "each large file once, as its shapes";
        const std::string middle =
            std::to_string(on.width / 2) + " " + std::to_string(on.height / 2) + "\n";
        std::vector<std::string> played = on.screen;
        played.push_back("SHOW");
        ASSERT_EQ(play(played, "click " + middle + "snap MANY1\nclick " + middle + "click " +
                                   middle + "snap MANY2\nclick " + middle + "snap FAR\nclick 1 1\n")
                      .status,
                  0);
        const std::string button = "document.getElementById('sharpness')";
        const std::string click = ",{\"click\": [" + std::to_string(on.width / 2) + ", " +
                                  std::to_string(on.height / 2) + "]}";
        const auto shot = [&](const std::string& name) {
            return ",{\"shot\": \"" + folder.file(name + ".png") + "\"}";
        };
        std::vector<std::string> a =
            browse(folder, "{\"viewport\": [" + std::to_string(on.width) + ", " +
                               std::to_string(on.height) + "]}," + open(folder.file("SHOW.html")) +
                               "," + eval(button + ".style.visibility = 'hidden'") + "," +
                               eval(button + ".click()") + click + "," + eval("lumivox.slide") +
                               shot("page-MANY1") + click + click + "," + eval("lumivox.slide") +
                               shot("page-MANY2") + click + "," + eval("lumivox.slide") +
                               shot("page-FAR") + "," + eval(button + ".click()") + "," +
                               eval("lumivox.sharp") + shot("sharp-FAR"));
        ASSERT_EQ(a.size(), 7u) << ::testing::PrintToString(a);
        EXPECT_EQ(a[2], "2");
        EXPECT_EQ(a[3], "4");
        EXPECT_EQ(a[4], "5");
        EXPECT_EQ(a[6], "true");
        for (const char* name : {"MANY1", "MANY2", "FAR"}) {
            SCOPED_TRACE(name);
            const Picture shown = read_picture(folder.file(std::string("page-") + name + ".png"));
            const Picture player = snap(name);
            ASSERT_EQ(shown.width, on.width);
            ASSERT_EQ(player.width, on.width);
            ASSERT_EQ(shown.height, player.height);
            EXPECT_EQ(differing_pixels(shown, player), 0u) << "of " << player.lit_count() << " lit";
            EXPECT_GT(player.lit_count(), 3000u);
        }
        EXPECT_GT(differing_pixels(snap("MANY1"), snap("MANY2")), 1000u)
            << "the first lines take the colour left before them";
        const Picture sharp = read_picture(folder.file("sharp-FAR.png"));
        const Picture pixels = read_picture(folder.file("page-FAR.png"));
        ASSERT_EQ(sharp.width, on.width);
        EXPECT_GE(lit_share_within(pixels, sharp, 1), 0.99);
        EXPECT_GE(lit_share_within(sharp, pixels, 1), 0.99);
    }
}

// A page of another screen's shape, in a browser of that size: the stage and the picture are
// that shape, the slide fills it without a border, and the area at its far corner is hit there.
TEST_F(WebShow, APageOfAnyScreenHasItsShapeAndItsCornerAreaHits) {
    full_slide(3).write(folder.file("FULL.SLD"));
    write_slide("M2.SLD", 2);
    LvpBytes b = LvpBytes::plain(1);
    b.slide(1, "FULL").jump(1, 2, {9990, 9990, 10000, 10000});
    b.slide(2, "M2").exit(1);
    b.end().write(folder.file("SHOW.LVP"));
    for (const auto& [width, height] : {std::pair{1920, 1080}, std::pair{1080, 1920}}) {
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        SCOPED_TRACE(size);
        ASSERT_EQ(web({"--screen=" + size, "SHOW"}).status, 0);
        const std::string corner = std::to_string(width - 1) + ", " + std::to_string(height - 1);
        std::vector<std::string> a = browse(
            folder, open(folder.file("SHOW.html")) + ",{\"viewport\": [" + std::to_string(width) +
                        ", " + std::to_string(height) + "]}," +
                        eval("(({width, height}) => [width, height])(document.getElementById("
                             "'stage').getBoundingClientRect())") +
                        "," +
                        eval("[document.getElementById('screen').width, "
                             "document.getElementById('screen').height]") +
                        ",{\"shot\": \"" + folder.file("page.png") + "\"},{\"click\": [" + corner +
                        "]}," + eval("lumivox.slide"));
        const std::string shape = "[" + std::to_string(width) + "," + std::to_string(height) + "]";
        ASSERT_EQ(a.size(), 3u) << ::testing::PrintToString(a);
        EXPECT_EQ(a[0], shape) << "the stage";
        EXPECT_EQ(a[1], shape) << "the picture's pixels";
        EXPECT_EQ(a[2], "2") << "the corner's area";
        const Picture page = read_picture(folder.file("page.png"));
        ASSERT_EQ(page.width, width);
        ASSERT_EQ(page.height, height);
        EXPECT_EQ(page.lit_count(), page.rgb.size()) << "no border";
    }
}

// A page of another screen draws each slide as lumishow draws it on that screen, pixel for
// pixel, in the 256 CAD colours that screen has.
TEST_F(WebShow, APageOfAnyScreenIsDrawnAsThePlayerDrawsOnThatScreen) {
    for (const char* s : {"title", "menu", "shapes"}) {
        SCOPED_TRACE(s);
        fs::copy_file(std::string(LUMIVOX_BIN_DIR) + "/../examples/" + s + ".sld",
                      folder.file("S.SLD"), fs::copy_options::overwrite_existing);
        LvpBytes::plain(1).slide(1, "S").exit(1).end().write(folder.file("ONE.LVP"));
        ASSERT_EQ(web({"--screen=1080x1920", "ONE"}).status, 0);
        browse(folder, open(folder.file("ONE.html")) +
                           ",{\"viewport\": [1080, 1920]},{\"shot\": \"" + folder.file("page.png") +
                           "\"}");
        RunResult played = play({"--screen=1080x1920", "ONE"}, "snap played\nclick 1 1\n");
        ASSERT_EQ(played.status, 0) << played.err;
        const Picture page = read_picture(folder.file("page.png"));
        const Picture ours = snap("played");
        ASSERT_EQ(page.width, 1080);
        ASSERT_EQ(page.height, 1920);
        ASSERT_EQ(ours.width, 1080);
        EXPECT_GT(ours.lit_count(), 1000u);
        EXPECT_EQ(differing_pixels(page, ours), 0u) << "pixel for pixel";
    }
}
