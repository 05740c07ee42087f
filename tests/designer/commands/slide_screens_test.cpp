// The slide view and the positioning screen on the headless host: areas stored after the box
// editor's moves and resizes, with the mouse and with the keyboard standing in for it; the help
// overlay; the other controls drawn; the text screen back as it was; missing slide files.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <set>

#include "core/presentation.h"
#include "core/slide_walk.h"
#include "designer/commands/slide_screens.h"
#include "platform/backends/headless_host.h"
#include "platform/graphics/bgi.h"
#include "platform/graphics/png_writer.h"
#include "platform/textui/cell_screen.h"
#include "platform/textui/text_kit.h"
#include "platform/textui/windows.h"
#include "show/graphics_startup.h"
#include "tests/support/picture.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_snapshot.h"
#include "tools/sld_writer.h"

using namespace testing_support;
namespace ui = platform::textui;

namespace {

constexpr uint32_t kLabelYellow = 0xFFFF55;
// The fixture's drawing colour: magenta, apart from the descriptions' yellow and the help's
// colours.
constexpr uint8_t kSlideColour = 6;

// A slide of one controls' list, in memory as the designer holds it.
class SlideScreens : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("LUMIVOX_SNAPSHOTS", folder.path().c_str(), 1);
        tools::SldBytes s;
        s.header(639, 479)
            .colour(kSlideColour)
            .rectangle(100, 100, 539, 379)
            .vector(0, 240, 639, 240);
        s.end().write(folder.file("PLAIN.SLD"));
        slide.number = 1;
        slide.file_name = core::duplicate_text("PLAIN");
    }
    void TearDown() override {
        for (core::Control* c = slide.controls; c;) {
            core::Control* next = c->next;
            core::free_control(c);
            c = next;
        }
        delete[] slide.file_name;
        ui::text_kit_end();
        unsetenv("LUMIVOX_SNAPSHOTS");
        unsetenv("LUMIVOX_MOUSE");
    }

    core::Control* add(core::ControlKind kind, int16_t number, int16_t x1, int16_t y1, int16_t x2,
                       int16_t y2) {
        auto* c = new core::Control;
        c->kind = static_cast<int16_t>(kind);
        c->number = number;
        c->x1 = x1, c->y1 = y1, c->x2 = x2, c->y2 = y2;
        c->target = 1;
        c->delay = 5;
        if (!slide.controls) {
            slide.controls = c;
        } else {
            core::Control* last = slide.controls;
            while (last->next)
                last = last->next;
            last->next = c;
            c->prev = last;
        }
        return c;
    }

    // The text screen up with a window on it, then the script's input.
    void start(const std::string& script) {
        platform::backends::install_headless_host(script);
        ASSERT_TRUE(ui::text_kit_init());
        ui::clear_screen(0x1E);
        ui::open_window(5, 10, 12, 60, ui::Border::Double, 0x1F, 0x1E);
        ui::window_write("menus under the graphics");
        before = ui::screen().cells;
    }

    void position(core::Control& c, const std::string& script) {
        start(script);
        designer::position_control_area(presentation, c, slide, folder.file("SHOW").c_str());
    }

    Picture picture(const std::string& name) { return read_picture(folder.file(name + ".png")); }

    // Pixels of a colour in a rectangle of a picture.
    static int count(const Picture& p, uint32_t rgb, int x1, int y1, int x2, int y2) {
        int n = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                n += p.at(x, y) == rgb;
        return n;
    }

    static int lit(const Picture& p, int x1, int y1, int x2, int y2) {
        int n = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                n += p.lit(x, y);
        return n;
    }

    TempFolder folder;
    core::Slide slide;
    // The presentation the screens name link targets from: no slide, so every one is INVALID.
    core::Presentation presentation;
    std::array<ui::TextCell, ui::kColumns * ui::kRows> before{};
};

struct Area {
    int16_t x1, y1, x2, y2;
};

} // namespace

// On 640 x 480 the area 4500, 4500, 5500, 5500 is the box 287, 215 - 351, 263 (centre 319, 239).
TEST_F(SlideScreens, TheBoxEditorStoresWhatTheUserDid) {
    struct Case {
        const char* name;
        const char* mouse; // LUMIVOX_MOUSE
        const char* script;
        Area stored;
        int16_t start_x2 = 5500;
    };
    const Case cases[] = {
        // A box left where it was keeps its area, and so does every side left on its pixel:
        // no conversion lowers them.
        {"Enter at once: the area is kept as it was", "", "key Enter\n", {4500, 4500, 5500, 5500}},
        {"the top-left handle dragged past the bottom-right corner: corners ordered",
         "",
         "press 287 215\nmove 400 300\nrelease 400 300\nkey Enter\n",
         {5500, 5500, 6259, 6263}},
        {"a press near a handle but not on it misses by one pixel",
         "",
         "press 283 211\nmove 400 300\nrelease 400 300\nkey Enter\n",
         {4500, 4500, 5500, 5500}},
        {"a press inside moves the box",
         "",
         "press 319 239\nmove 329 249\nrelease 329 249\nkey Enter\n",
         {4647, 4697, 5649, 5699}},
        // A quick drag comes in whole before the editor asks: the press is where it began.
        {"a move that came in whole before the editor asked",
         "",
         "drag 319 239 329 249\nkey Enter\n",
         {4647, 4697, 5649, 5699}},
        {"a resize that came in whole before the editor asked",
         "",
         "drag 287 215 400 300\nkey Enter\n",
         {5500, 5500, 6259, 6263}},
        {"a press outside changes nothing",
         "",
         "press 20 20\nmove 200 200\nrelease 200 200\nkey Enter\n",
         {4500, 4500, 5500, 5500}},
        {"moved past the bottom-right edge: beyond 10000",
         "",
         "press 319 239\nmove 639 479\nrelease 639 479\nkey Enter\n",
         {9499, 9498, 10500, 10501}},
        {"moved past the top-left edge: below 0, truncated toward zero",
         "",
         "press 319 239\nmove 0 0\nrelease 0 0\nkey Enter\n",
         {-500, -501, 500, 501}},
        // x2 4550 is pixel 290: a press at 288 is within 3 pixels of both top corners.
        {"two corners in reach: the later in the order, (x2, y1), is grabbed",
         "",
         "press 288 215\nmove 400 100\nrelease 400 100\nkey Enter\n",
         {4500, 2087, 6259, 5500},
         4550},
        // With a driver the keys act on the box itself, 13 pixels a step: Left moves it to
        // 274 - 338, Ins turns to sizing, Down moves its bottom edge to 276, + makes the step
        // 19 and Right moves the right edge to 357; keys of no use change nothing.
        {"with a driver the keys move the box, and size it after Ins",
         "",
         "key Left\nkey Ins\nkey Down\ntext +x\nkey Right\nkey Enter\n",
         {4287, 4500, 5586, 5762}},
        {"without a driver the cursor keys and Ins resize",
         "none",
         "key Home\nkey Home\ntext -\nkey Left\nkey Ins\nkey Down\nkey Down\nkey Ins\n"
         "key Enter\n",
         {4475, 4739, 5500, 5500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setenv("LUMIVOX_MOUSE", c.mouse, 1);
        core::Control* placed =
            add(core::ControlKind::JumpToSlide, 1, 4500, 4500, c.start_x2, 5500);
        position(*placed, c.script);
        EXPECT_EQ(placed->x1, c.stored.x1);
        EXPECT_EQ(placed->y1, c.stored.y1);
        EXPECT_EQ(placed->x2, c.stored.x2);
        EXPECT_EQ(placed->y2, c.stored.y2);
        EXPECT_TRUE(ui::screen().cells == before) << "the text screen comes back cell for cell";
        TearDown();
        slide.controls = nullptr;
        SetUp();
    }
}

TEST_F(SlideScreens, TheBoxAndItsHandlesAreDrawnAndF1HelpsWithoutTouchingThePicture) {
    core::Control* placed = add(core::ControlKind::JumpToSlide, 1, 4500, 4500, 5500, 5500);
    position(*placed, "snap box\nkey F1\nsnap help\nkey Space\nsnap after\nkey Enter\n");
    Picture box = picture("box"), help = picture("help"), after = picture("after");
    ASSERT_FALSE(box.empty());
    ASSERT_FALSE(help.empty());
    // The box in white along its top edge, a handle square around each corner.
    EXPECT_GT(count(box, 0xFFFFFF, 292, 215, 346, 215), 50);
    for (auto [x, y] : {std::pair{287, 215}, {287, 263}, {351, 215}, {351, 263}})
        // Drawn in exclusive-or, the square's corners (each drawn twice) and its crossings
        // with the box stay dark.
        EXPECT_GE(count(box, 0xFFFFFF, x - 3, y - 3, x - 3, y + 3), 4) << x << "," << y;
    // The help box over 144..494 and 119..309: black where the slide's line across row 239
    // (drawn in its own colour) crossed it, fifteen lines of text and the last line below them.
    const uint32_t magenta = ega_rgb(core::screen_colour(kSlideColour, 15));
    EXPECT_GT(count(box, magenta, 145, 239, 493, 239), 300);
    EXPECT_EQ(count(help, magenta, 145, 124, 493, 308), 0) << "the box is filled black";
    EXPECT_EQ(count(help, magenta, 0, 239, 143, 239), 144) << "the slide beside the box stays";
    EXPECT_GT(lit(help, 164, 133, 480, 270), 3000) << "fifteen lines of text";
    EXPECT_GT(lit(help, 184, 282, 450, 289), 200) << "Hit any key to continue";
    EXPECT_EQ(lit(help, 164, 272, 480, 280), 0) << "a gap before it";
    EXPECT_EQ(after.rgb, box.rgb) << "the picture under the help comes back";
}

TEST_F(SlideScreens, OtherControlsAreOutlinedAndLabelledAndTimedOnesListed) {
    core::Control* placed = add(core::ControlKind::JumpToSlide, 1, 1000, 1000, 3000, 3000);
    add(core::ControlKind::ProgramExit, 2, 6000, 6000, 9000, 9000);
    add(core::ControlKind::TimedJump, 3, 0, 0, 0, 0);
    add(core::ControlKind::TimedOverlay, 4, 0, 0, 0, 0);
    position(*placed, "snap drawn\nkey Enter\n");
    Picture p = picture("drawn");
    ASSERT_FALSE(p.empty());
    // Control 2 at 383, 287 - 575, 431: its outline and its label in yellow.
    EXPECT_GT(count(p, kLabelYellow, 383, 287, 575, 287), 150);
    EXPECT_GT(count(p, kLabelYellow, 390, 289, 570, 297), 20) << "the label";
    // The two timed controls as text lines at y 4 and 16, nothing at 28.
    EXPECT_GT(count(p, kLabelYellow, 4, 4, 300, 11), 20);
    EXPECT_GT(count(p, kLabelYellow, 4, 16, 300, 23), 20);
    EXPECT_EQ(count(p, kLabelYellow, 4, 28, 300, 35), 0);
    // The control being placed (63, 47 - 191, 143) has no yellow label or outline.
    EXPECT_EQ(count(p, kLabelYellow, 63, 47, 191, 143), 0);

    start("snap viewed\nkey Space\n");
    designer::view_slide(presentation, slide, folder.file("SHOW").c_str());
    Picture v = picture("viewed");
    // Enter without a move kept control 1 at 1000, 1000, 3000, 3000: 63, 47 - 191, 143.
    EXPECT_EQ(placed->x1, 1000);
    EXPECT_EQ(placed->y2, 3000);
    EXPECT_GT(count(v, kLabelYellow, 63, 47, 191, 47), 100) << "the view outlines every control";
    EXPECT_GT(count(v, kLabelYellow, 383, 287, 575, 287), 150);
    EXPECT_TRUE(ui::screen().cells == before);
}

TEST_F(SlideScreens, AMissingSlideFileIsNamedAndNothingChanges) {
    delete[] slide.file_name;
    slide.file_name = core::duplicate_text("GONE");
    core::Control* placed = add(core::ControlKind::JumpToSlide, 1, 4500, 4500, 5500, 5500);
    position(*placed, "snap said\nkey Enter\n");
    EXPECT_TRUE(lines_hold(file_lines(folder.file("said.txt")), "Can't fine slide file: "));
    EXPECT_EQ(placed->x1, 4500);
    EXPECT_EQ(placed->y2, 5500);
    EXPECT_TRUE(ui::screen().cells == before);

    start("snap said\nkey Enter\n");
    designer::view_slide(presentation, slide, folder.file("SHOW").c_str());
    EXPECT_TRUE(lines_hold(file_lines(folder.file("said.txt")), "Can't find slide file: "));
    EXPECT_TRUE(ui::screen().cells == before);
}

// An imported picture is shown in its own colours, as sldraw draws it; only the outlines and the
// descriptions (on their dark backing) differ, and two descriptions that would run into each
// other are drawn apart.
TEST_F(SlideScreens, ViewShowsAPictureInItsColoursWithDescriptionsApart) {
    const std::string png = folder.file("scene.png");
    ASSERT_EQ(
        std::system(("convert -size 640x480 gradient:navy-orange -fill red -draw "
                     "'circle 320,240 320,120' -fill lime -draw 'rectangle 40,300 200,440' '" +
                     png + "'")
                        .c_str()),
        0);
    ASSERT_EQ(run(program("sldimport"), {png, folder.file("SCENE.SLD")}).status, 0);
    ASSERT_EQ(run(program("sldraw"), {folder.file("SCENE.SLD"), folder.file("drawn.png")}).status,
              0);
    delete[] slide.file_name;
    slide.file_name = core::duplicate_text("SCENE");
    // Side by side: 63, 47 - 191, 143 and 191, 47 - 319, 143. Each description, "Jump to
    // Slide: INVALID", is 176 pixels wide, so the second would start inside the first.
    add(core::ControlKind::JumpToSlide, 1, 1000, 1000, 3000, 3000);
    add(core::ControlKind::JumpToSlide, 2, 3000, 1000, 5000, 3000);
    start("snap viewed\nkey Space\n");
    designer::view_slide(presentation, slide, folder.file("SHOW").c_str());
    Picture drawn = read_picture(folder.file("drawn.png")), viewed = picture("viewed");
    ASSERT_FALSE(drawn.empty());
    ASSERT_EQ(viewed.rgb.size(), drawn.rgb.size());

    // Within two pixels of an outline, or on the descriptions' rows beside the boxes' tops.
    auto near_outline = [](int x, int y, int x1, int y1, int x2, int y2) {
        const bool on_x = x >= x1 - 2 && x <= x2 + 2, on_y = y >= y1 - 2 && y <= y2 + 2;
        return (on_x && (std::abs(y - y1) <= 2 || std::abs(y - y2) <= 2)) ||
               (on_y && (std::abs(x - x1) <= 2 || std::abs(x - x2) <= 2));
    };
    std::set<uint32_t> colours;
    int differing = 0, elsewhere = 0;
    for (int y = 0; y < drawn.height; ++y)
        for (int x = 0; x < drawn.width; ++x) {
            colours.insert(drawn.at(x, y));
            if (viewed.at(x, y) == drawn.at(x, y)) continue;
            ++differing;
            const bool labelled = y >= 46 && y <= 70 && x >= 62 && x <= 372;
            if (!labelled && !near_outline(x, y, 63, 47, 191, 143) &&
                !near_outline(x, y, 191, 47, 319, 143))
                ++elsewhere;
            EXPECT_TRUE(viewed.at(x, y) == 0 || viewed.at(x, y) == kLabelYellow)
                << x << "," << y << " is dark backing or description";
            if (::testing::Test::HasFailure()) return;
        }
    EXPECT_GE(colours.size(), 4u) << "the picture has its colours";
    EXPECT_GT(differing, 500) << "outlines and descriptions are drawn";
    EXPECT_EQ(elsewhere, 0) << "the picture is the player's away from the controls";

    // The first description on its box's top rows; the second moved below it, so that nothing
    // is written right of the first on those rows but the second box's sides.
    EXPECT_GT(count(viewed, kLabelYellow, 65, 49, 241, 56), 150);
    EXPECT_EQ(count(viewed, kLabelYellow, 245, 49, 316, 56), 0);
    EXPECT_GT(count(viewed, kLabelYellow, 193, 59, 370, 68), 150);
}

// The bottom line of the positioning screen shows the area Enter then stores, before any key
// and after the keys have moved and sized the box.
TEST_F(SlideScreens, TheCornerLineShowsTheAreaEnterStores) {
    const char* const scripts[] = {
        "snap line\nkey Enter\n",
        "key Left\nkey Ins\nkey Down\nsnap line\nkey Enter\n",
        "key Right\nkey Right\nkey Up\nsnap line\nkey Enter\n",
    };
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        // 3677, 4488 is 234, 214 on 640 x 480: back from pixels it would read 3661, 4467.
        core::Control* placed = add(core::ControlKind::JumpToSlide, 1, 3677, 4488, 5123, 5611);
        position(*placed, script);
        Picture shown = picture("line");
        ASSERT_FALSE(shown.empty());
        const bool sizing = std::string(script).find("Ins") != std::string::npos;
        char text[120];
        std::snprintf(text, sizeof text, "%d,%d - %d,%d  %s, Ins %s, Enter keeps", placed->x1,
                      placed->y1, placed->x2, placed->y2, sizing ? "arrows size" : "arrows move",
                      sizing ? "moves" : "sizes");
        // The same words drawn alone where the line stands.
        namespace gfx = platform::graphics;
        ASSERT_TRUE(show::start_graphics());
        gfx::clear_device();
        gfx::set_text_style(0, 0, 1);
        gfx::set_text_justify(gfx::LeftText, gfx::TopText);
        gfx::set_color(gfx::get_max_color());
        gfx::out_text_xy(2, 480 - 10 + 1, text);
        ASSERT_TRUE(gfx::write_png(gfx::framebuffer(), folder.file("expected.png")));
        gfx::close_graph();
        Picture expected = read_picture(folder.file("expected.png"));
        int wrong = 0;
        for (int y = 471; y <= 478; ++y)
            for (int x = 0; x < 2 + 8 * static_cast<int>(std::strlen(text)); ++x)
                wrong += expected.lit(x, y) != (shown.at(x, y) == 0xFFFFFF);
        EXPECT_EQ(wrong, 0) << "the line reads " << text;
        TearDown();
        slide.controls = nullptr;
        SetUp();
    }
}
