// A kiosk on a screen of the display's own size, under Xvfb in landscape and portrait: the
// slide fills the screen (or, its aspect kept, its own box on black), and the areas at the
// edges of what it fills are hit there.
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

#include "platform/graphics/cad_palette.h"
#include "tests/platform/backends/window/window_support.h"
#include "tests/support/show_fixture.h"

using namespace testing_support;

namespace {

struct Box {
    int left, top, right, bottom;
    size_t area() const { return size_t(right - left + 1) * size_t(bottom - top + 1); }
};

struct ScreenCase {
    const char* xvfb;
    int width, height;
    const char* aspect;
    Box slide; // where the 639 x 479 slide lands, worked out by hand
};

// Kept: 1080 * 639 / 479 = 1440.8 -> 1441 columns, centred from 239; 1080 * 479 / 639 = 809.6
// -> 810 rows, centred from 555.
const ScreenCase kCases[] = {
    {"1920x1080x24", 1920, 1080, "fill", {0, 0, 1919, 1079}},
    {"1920x1080x24", 1920, 1080, "keep", {239, 0, 1679, 1079}},
    {"1080x1920x24", 1080, 1920, "fill", {0, 0, 1079, 1919}},
    {"1080x1920x24", 1080, 1920, "keep", {0, 555, 1079, 1364}},
};

std::string text_of(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void click_at(const XvfbSession& x, int px, int py) {
    x.shell("xdotool mousemove " + std::to_string(px) + " " + std::to_string(py) + " click 1");
}

} // namespace

TEST(ScreenWindow, ANativeKioskFillsTheScreenAndItsEdgeAreasHit) {
    const uint32_t green = platform::graphics::cad_rgb(3), red = platform::graphics::cad_rgb(1);
    for (const ScreenCase& c : kCases) {
        SCOPED_TRACE(std::string(c.xvfb) + " " + c.aspect);
        XvfbSession x(c.xvfb);
        ASSERT_TRUE(x.running());
        TempFolder folder;
        full_slide(3).write(folder.file("A.SLD"));
        full_slide(1).write(folder.file("B.SLD"));
        LvpBytes p = LvpBytes::plain(1);
        p.slide(1, "A").jump(1, 2, {9990, 9990, 10000, 10000});
        p.slide(2, "B").jump(1, 1, {0, 0, 10, 10});
        p.end().write(folder.file("SHOW.LVP"));
        const std::string log = folder.file("visits.csv");
        Child show(program("lumishow"),
                   {"--kiosk", "--screen=native", std::string("--aspect=") + c.aspect,
                    "--log=" + log, folder.file("SHOW")},
                   {"DISPLAY=" + x.display(), "LUMIVOX_DISPLAY=window", kNoLeakCheck});
        const Box& box = c.slide;
        // The slide's colour exactly over its box, black around it: the screen's own pixels.
        auto only_box = [&](uint32_t colour) {
            return [&, colour](const Picture& shot) {
                return shot.width == c.width && shot.height == c.height &&
                       count_colour(shot, colour) == box.area() &&
                       count_colour(shot, 0) == size_t(c.width) * c.height - box.area();
            };
        };
        Picture first = wait_for_screen(x, folder.file("first.png"), only_box(green));
        ASSERT_TRUE(only_box(green)(first));

        // Just past the box's corner is black, where no area is; the corner itself is the area.
        const bool margin = box.right + 1 < c.width || box.bottom + 1 < c.height;
        if (margin)
            click_at(x, box.right + (box.right + 1 < c.width),
                     box.bottom + (box.bottom + 1 < c.height));
        click_at(x, box.right, box.bottom);
        Picture second = wait_for_screen(x, folder.file("second.png"), only_box(red));
        EXPECT_TRUE(only_box(red)(second));
        click_at(x, box.left, box.top);
        Picture third = wait_for_screen(x, folder.file("third.png"), only_box(green));
        EXPECT_TRUE(only_box(green)(third)) << "the opposite corner's area hits too";

        x.shell("xdotool search --name Lumivox windowfocus --sync key F10 q u i t");
        EXPECT_EQ(show.wait_for(20), 0);
        const std::string visits = text_of(log);
        const size_t missed = visits.find(",miss,"), hit = visits.find(",click,");
        EXPECT_NE(hit, std::string::npos) << visits;
        if (margin)
            EXPECT_LT(missed, hit) << "the click beside the box missed\n" << visits;
        else
            EXPECT_EQ(missed, std::string::npos) << visits;
    }
}

// Not a kiosk: the window is opened in the screen's shape, three quarters of the desktop at
// most, and the slide fills it.
TEST(ScreenWindow, AWindowOpensInTheScreensShape) {
    XvfbSession x;
    ASSERT_TRUE(x.running());
    TempFolder folder;
    full_slide(3).write(folder.file("A.SLD"));
    LvpBytes p = LvpBytes::plain(1);
    p.slide(1, "A").exit(1);
    p.end().write(folder.file("SHOW.LVP"));
    const struct {
        const char* screen;
        int width, height; // of 960 x 768 on the 1280 x 1024 desktop
    } cases[] = {{"1920x1080", 960, 540}, {"1080x1920", 432, 768}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        Child show(program("lumishow"), {std::string("--screen=") + c.screen, folder.file("SHOW")},
                   {"DISPLAY=" + x.display(), "LUMIVOX_DISPLAY=window", kNoLeakCheck});
        const uint32_t green = platform::graphics::cad_rgb(3);
        const size_t area = size_t(c.width) * size_t(c.height);
        wait_for_screen(x, folder.file("shot.png"),
                        [&](const Picture& shot) { return count_colour(shot, green) == area; });
        WindowGeometry w = lumivox_window(x);
        EXPECT_EQ(w.width, c.width);
        EXPECT_EQ(w.height, c.height);
        Picture shot = x.screenshot(folder.file("shot.png"));
        EXPECT_EQ(count_colour(shot, green), area) << "the slide fills the window";
        click_at(x, w.x + w.width / 2, w.y + w.height / 2);
        EXPECT_EQ(show.wait_for(20), 0);
    }
}
