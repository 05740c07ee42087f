// The real SDL2 window under Xvfb: pictures on the screen, keys and clicks from xdotool.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "tests/platform/backends/window/window_support.h"
#include "tests/support/lvp_bytes.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"
#include "tools/sld_writer.h"

using namespace testing_support;

namespace {

// A slide of two colours: a light-green left half and a yellow box on the right.
tools::SldBytes two_colour_slide() {
    // The tests' pixel counts rest on fills that take in both ends of a range: x from 0 to 300 is
    // 301 columns by 480 rows, and the box is 201 by 201.
    tools::SldBytes s;
    s.header(639, 479).colour(3).fill({{0, 0}, {300, 0}, {300, 479}, {0, 479}});
    s.colour(2).fill({{400, 100}, {600, 100}, {600, 300}, {400, 300}});
    return s.end();
}

} // namespace

TEST(Window, ShowsTheFramebufferAndTurnsKeysIntoBiosCodes) {
    XvfbSession x;
    ASSERT_TRUE(x.running()) << "Xvfb must be installed";
    TempFolder folder;
    two_colour_slide().write("TWO.SLD");
    // Declared after the display and the folder, the child is destroyed before them, so it is
    // killed while its X server still runs.
    Child probe(std::string(LUMIVOX_TEST_DIR) + "/window_probe", {folder.file("TWO.SLD")},
                {"DISPLAY=" + x.display(), "LUMIVOX_DISPLAY=window", kNoLeakCheck});
    ASSERT_EQ(probe.line(), "ready\n");
    Picture shot = wait_for_screen(x, folder.file("shot.png"), [](const Picture& p) {
        // The bound is 80,802 pixels, twice the box at its own size, so a window that is not
        // scaled up (40,401) does not end the wait.
        return count_colour(p, 0xFFFF55) > 201u * 201 * 2;
    });
    ASSERT_FALSE(shot.empty());
    // The window shows 640 x 480 at one and a half times: areas grow by 2.25.
    size_t green = count_colour(shot, 0x55FF55), yellow = count_colour(shot, 0xFFFF55);
    EXPECT_GT(green, 301u * 480 * 2);
    EXPECT_GT(yellow, 201u * 201 * 2);
    // At 2.25 times, the box covers about 90,900 pixels, between the bounds of 80,802 and 121,203.
    EXPECT_LT(yellow, 201u * 201 * 3);

    struct Key {
        const char* xdotool;
        const char* code;
    };
    // The high byte is the scan code, the low byte the character, 00 where the key gives none.
    // Escape stays last, because the probe leaves its loop on 011B and answers no later key.
    const Key keys[] = {
        {"a", "1E61"},         {"shift+a", "1E41"}, {"Return", "1C0D"}, {"F1", "3B00"},
        {"shift+F1", "5400"},  {"ctrl+a", "1E01"},  {"alt+x", "2D00"},  {"Up", "4800"},
        {"ctrl+Left", "7300"}, {"Insert", "5200"},  {"Delete", "5300"}, {"KP_Home", "4700"},
        {"BackSpace", "0E08"}, {"Tab", "0F09"},     {"plus", "0D2B"},   {"Escape", "011B"}};
    for (const Key& k : keys) {
        SCOPED_TRACE(k.xdotool);
        // The line of one key is read before the next key is sent, which keeps each code paired
        // with its key.
        x.shell(std::string("xdotool search --name Lumivox windowfocus --sync key ") + k.xdotool);
        EXPECT_EQ(probe.line(), std::string("key ") + k.code + "\n");
    }
    EXPECT_EQ(probe.wait(), 0);
}

TEST(Window, ShowPlaysAndAClickBringsTheNextSlide) {
    XvfbSession x;
    ASSERT_TRUE(x.running());
    TempFolder folder;
    two_colour_slide().write("A.SLD");
    tools::SldBytes b;
    b.header(639, 479).colour(1).fill({{100, 100}, {500, 100}, {500, 400}, {100, 400}}).end();
    b.write("B.SLD");
    LvpBytes p = LvpBytes::plain(1);
    // The rectangle of the jump has to cover the point clicked below, a fifth across the window
    // and half way down.
    p.slide(1, "A").jump(1, 2, {0, 0, 4000, 10000}).slide(2, "B").exit(1).end().write("SHOW.LVP");
    Child show(program("lumishow"), {"SHOW"},
               {"DISPLAY=" + x.display(), "LUMIVOX_DISPLAY=window", kNoLeakCheck});
    Picture first = wait_for_screen(x, folder.file("first.png"), [](const Picture& p) {
        // The green half is 301 x 480 = 144,480 pixels unscaled, so the bound also holds in a
        // window of 640 x 480.
        return count_colour(p, 0x55FF55) > 100000u;
    });
    EXPECT_GT(count_colour(first, 0x55FF55), 100000u);
    // No pixel of B may show yet, or the click would prove nothing.
    EXPECT_EQ(count_colour(first, 0xFF5555), 0u);
    // Click into the left half of the window.
    std::string geometry = x.shell("xdotool search --name Lumivox getwindowgeometry --shell");
    // The zeros stay when xdotool finds no window and sscanf matches nothing; the check of the
    // width then stops the test before it clicks.
    int wx = 0, wy = 0, ww = 0, wh = 0;
    std::sscanf(geometry.c_str(), "WINDOW=%*d\nX=%d\nY=%d\nWIDTH=%d\nHEIGHT=%d", &wx, &wy, &ww,
                &wh);
    ASSERT_GT(ww, 0);
    x.shell("xdotool mousemove " + std::to_string(wx + ww / 5) + " " + std::to_string(wy + wh / 2) +
            " click 1");
    Picture second = wait_for_screen(x, folder.file("second.png"), [](const Picture& p) {
        return count_colour(p, 0xFF5555) > 100000u;
    });
    EXPECT_GT(count_colour(second, 0xFF5555), 100000u) << "the next slide is on the screen";
    // B has to replace A, not be drawn over it: its box leaves much of the green half uncovered.
    EXPECT_EQ(count_colour(second, 0x55FF55), 0u);
}
