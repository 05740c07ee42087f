// A kiosk in the real SDL2 window under Xvfb: full screen, the pointer hidden until it moves and
// again when it rests, the idle return, and no way out but the attendant's keys.
#include <gtest/gtest.h>
#include <string>

#include "tests/platform/backends/window/window_support.h"
#include "tests/support/lvp_bytes.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"
#include "tests/support/waiting.h"
#include "tools/sld_writer.h"

using namespace testing_support;

namespace {

constexpr uint32_t kRed = 0xFF5555;
constexpr uint32_t kGreen = 0x55FF55;

// A slide filled with one colour of the palette: 1 red, 3 light green.
tools::SldBytes filled_slide(uint8_t colour) {
    tools::SldBytes s;
    s.header(639, 479).colour(colour).fill({{0, 0}, {639, 0}, {639, 479}, {0, 479}});
    return s.end();
}

int pointer_pixels(const XvfbSession& x) {
    return std::atoi(x.shell(std::string(LUMIVOX_TEST_DIR) + "/cursor_probe").c_str());
}

bool mostly(const Picture& p, uint32_t colour) {
    return count_colour(p, colour) > 1000000u;
}

} // namespace

TEST(KioskWindow, FullScreenHiddenPointerIdleReturnAndALockedWayOut) {
    XvfbSession x;
    ASSERT_TRUE(x.running());
    TempFolder folder;
    filled_slide(3).write(folder.file("A.SLD"));
    filled_slide(1).write(folder.file("B.SLD"));
    LvpBytes p = LvpBytes::plain(1);
    p.slide(1, "A").jump(1, 2, {0, 0, 10000, 10000});
    p.slide(2, "B").exit(1, {0, 0, 10000, 10000});
    p.end().write(folder.file("SHOW.LVP"));
    Child show(program("lumishow"), {"--kiosk=2", folder.file("SHOW")},
               {"DISPLAY=" + x.display(), "LUMIVOX_DISPLAY=window", kNoLeakCheck});
    // Full screen: the picture reaches the screen's corners' rows (1280 x 1024 at 4:3 is
    // 1280 x 960 centred, so most of the screen is the slide's green).
    Picture first = wait_for_screen(x, folder.file("first.png"),
                                    [](const Picture& p) { return mostly(p, kGreen); });
    ASSERT_TRUE(mostly(first, kGreen));
    WindowGeometry w = lumivox_window(x);
    EXPECT_EQ(w.width, 1280);
    EXPECT_EQ(w.height, 1024);
    EXPECT_EQ(pointer_pixels(x), 0) << "hidden until it moves";
    point_at(x, w, 500, 500);
    poll_until([&] { return pointer_pixels(x) > 0; });
    EXPECT_GT(pointer_pixels(x), 0) << "shown when it moves";
    // About three seconds at rest hide it again.
    poll_until([&] { return pointer_pixels(x) == 0; }, std::chrono::seconds(12));
    EXPECT_EQ(pointer_pixels(x), 0) << "hidden again once it rests";

    // Ctrl+C, Esc, Ctrl+Z and the window's close button change nothing.
    x.shell("xdotool search --name Lumivox windowfocus --sync key ctrl+c Escape ctrl+z");
    x.shell(std::string(LUMIVOX_TEST_DIR) + "/close_request");
    // A second in which nothing may end the show: that nothing happened shows in no state.
    EXPECT_EQ(show.wait_for(1), -1) << "still running";

    x.shell("xdotool click 1");
    Picture second = wait_for_screen(x, folder.file("second.png"),
                                     [](const Picture& p) { return mostly(p, kRed); });
    EXPECT_TRUE(mostly(second, kRed));
    // Two seconds without input bring the first slide back.
    Picture home = wait_for_screen(x, folder.file("home.png"),
                                   [](const Picture& p) { return mostly(p, kGreen); });
    EXPECT_TRUE(mostly(home, kGreen));

    x.shell("xdotool search --name Lumivox windowfocus --sync key F10 q u i t");
    EXPECT_EQ(show.wait_for(20), 0) << "the attendant's keys end it";
}
