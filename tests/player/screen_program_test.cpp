// lumishow on screens of any size: the picture is the screen's size, a slide fills it or keeps
// its shape on black, and clicks count in the ten-thousandths of the slide's own box.
#include <cctype>
#include <string>

#include "platform/graphics/cad_palette.h"
#include "tests/support/show_fixture.h"

using namespace testing_support;

namespace {

struct Box {
    int left, top, right, bottom;
};

struct ScreenCase {
    const char* screen; // a --screen, or an adapter LUMIVOX_ADAPTER names
    const char* aspect;
    int width, height;
    Box slide; // where the 639 x 479 slide lands, worked out by hand
};

// Kept, a 639:479 slide is 180 * 639 / 479 = 240.1 -> 240 pixels wide on a 180-row screen
// (centred: 40 to 279), and 180 * 479 / 639 = 134.9 -> 135 rows high on a 180-column one
// (centred: 92 to 226).
const ScreenCase kCases[] = {
    {"320x180", "fill", 320, 180, {0, 0, 319, 179}},
    {"180x320", "fill", 180, 320, {0, 0, 179, 319}},
    {"320x180", "keep", 320, 180, {40, 0, 279, 179}},
    {"180x320", "keep", 180, 320, {0, 92, 179, 226}},
    // EGA's 640 x 350 were shown 4:3: a 4:3 slide kept fills it still.
    {"ega", "keep", 640, 350, {0, 0, 639, 349}},
};

std::string click(int x, int y) {
    return "click " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

class ScreenProgram : public ShowProgram {};

} // namespace

TEST_F(ScreenProgram, TheSlideFillsItsBoxAndItsCornerAreasHitAtTheBoxCorners) {
    full_slide(3).write(folder.file("ONE.SLD"));
    full_slide(1).write(folder.file("TWO.SLD"));
    LvpBytes b = LvpBytes::plain(1);
    b.slide(1, "ONE").jump(1, 2, {9900, 9900, 10000, 10000});
    b.slide(2, "TWO").exit(1, {0, 0, 100, 100});
    b.end().write("SHOW.LVP");
    for (const ScreenCase& c : kCases) {
        SCOPED_TRACE(std::string(c.screen) + " " + c.aspect);
        const Box& box = c.slide;
        std::string script = "snap first\n";
        // Just past the slide's box, on the black beside it: no area there.
        if (box.right + 1 < c.width) script += click(box.right + 1, box.bottom);
        if (box.bottom + 1 < c.height) script += click(box.right, box.bottom + 1);
        script += click(box.right, box.bottom) + "snap second\n" + click(box.left, box.top);
        const bool adapter = std::isalpha(static_cast<unsigned char>(c.screen[0]));
        std::vector<std::string> args = {std::string("--aspect=") + c.aspect, "SHOW"}, env;
        if (adapter)
            env.push_back(std::string("LUMIVOX_ADAPTER=") + c.screen);
        else
            args.push_back(std::string("--screen=") + c.screen);
        RunResult r = play(args, script, env);
        EXPECT_EQ(r.status, 0) << r.err;
        Picture first = snap("first");
        ASSERT_EQ(first.width, c.width);
        ASSERT_EQ(first.height, c.height);
        size_t wrong = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const bool inside =
                    x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
                wrong += first.lit(x, y) != inside;
            }
        EXPECT_EQ(wrong, 0u) << "lit exactly inside the slide's box";
        Picture second = snap("second");
        ASSERT_FALSE(second.empty()) << "the corner area was hit";
        const int mx = (box.left + box.right) / 2, my = (box.top + box.bottom) / 2;
        EXPECT_NE(second.at(mx, my), first.at(mx, my)) << "the second slide is shown";
    }
}

TEST_F(ScreenProgram, TheScreenHasTheCadColoursAndTheAdapterNamesASizeToo) {
    full_slide(200).write(folder.file("ONE.SLD"));
    LvpBytes b = LvpBytes::plain(1);
    b.slide(1, "ONE").exit(1);
    b.end().write("SHOW.LVP");
    struct {
        std::vector<std::string> args;
        std::vector<std::string> env;
        int width, height;
    } cases[] = {
        {{"--screen=64x48", "SHOW"}, {}, 64, 48},
        {{"SHOW"}, {"LUMIVOX_ADAPTER=48x64"}, 48, 64},
        {{"--screen=30x20", "SHOW"}, {"LUMIVOX_ADAPTER=ega"}, 30, 20},
        // Without a display of its own, the display's size is VGA's.
        {{"--screen=native", "SHOW"}, {}, 640, 480},
        {{"SHOW"}, {"LUMIVOX_ADAPTER=screen"}, 640, 480},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + (c.env.empty() ? "" : " " + c.env[0]));
        RunResult r = play(c.args, "snap s\nclick 1 1\n", c.env);
        EXPECT_EQ(r.status, 0) << r.err;
        Picture s = snap("s");
        ASSERT_EQ(s.width, c.width);
        ASSERT_EQ(s.height, c.height);
        EXPECT_EQ(s.at(c.width / 2, c.height / 2), platform::graphics::cad_rgb(200));
    }
}

TEST_F(ScreenProgram, AWrongScreenOrAspectIsAWrongCommandLine) {
    full_slide(3).write(folder.file("ONE.SLD"));
    LvpBytes b = LvpBytes::plain(1);
    b.slide(1, "ONE").exit(1);
    b.end().write("SHOW.LVP");
    const struct {
        const char* option;
        const char* said;
    } cases[] = {
        {"--screen=wide", "WIDTHxHEIGHT"},  {"--screen=1920x", "WIDTHxHEIGHT"},
        {"--screen=x1080", "WIDTHxHEIGHT"}, {"--screen=-5x100", "WIDTHxHEIGHT"},
        {"--screen=15x100", "16 to 8192"},  {"--screen=100x9000", "16 to 8192"},
        {"--aspect=wide", "fill or keep"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        RunResult r = play({c.option, "SHOW"}, "click 1 1\n");
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    }
}

// A 16:9 drawing imported for a 16:9 screen is a slide of that shape: it fills the screen, with
// its aspect kept too, where the same drawing made for 640 x 480 is letterboxed inside its slide.
TEST_F(ScreenProgram, ADrawingImportedForTheScreenFillsIt) {
    std::ofstream(folder.file("wide.svg"))
        << "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 160 90' width='160' "
           "height='90'><rect x='0' y='0' width='160' height='90' fill='#00ff00'/></svg>";
    struct {
        std::vector<std::string> import;
        const char* aspect;
        bool fills;
    } cases[] = {
        {{"--screen=1920x1080"}, "fill", true},
        {{"--screen=1920x1080"}, "keep", true},
        {{}, "fill", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.import.empty() ? "640x480" : c.import[0]) + " " + c.aspect);
        std::vector<std::string> args = c.import;
        args.push_back(folder.file("wide.svg"));
        args.push_back(folder.file("WIDE.SLD"));
        RunResult made = run(program("sldimport"), args);
        ASSERT_EQ(made.status, 0) << made.err;
        LvpBytes b = LvpBytes::plain(1);
        b.slide(1, "WIDE").exit(1);
        b.end().write("SHOW.LVP");
        RunResult r = play({"--screen=1920x1080", std::string("--aspect=") + c.aspect, "SHOW"},
                           "snap s\nclick 1 1\n");
        EXPECT_EQ(r.status, 0) << r.err;
        Picture s = snap("s");
        ASSERT_EQ(s.width, 1920);
        ASSERT_EQ(s.height, 1080);
        EXPECT_EQ(s.lit_count() == s.rgb.size(), c.fills) << s.lit_count() << " lit";
    }
}
