// The window host under Xvfb: the text screen drawn in the window cell for cell, graphics and
// back, every way out, clicks around child programs and timed waits.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

#include "platform/backends/cp437_glyphs.h"
#include "platform/textui/cell_screen.h"
#include "tests/platform/backends/window/window_support.h"
#include "tests/support/lvp_bytes.h"
#include "tests/support/picture.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_snapshot.h"
#include "tests/support/tmux_session.h"
#include "tests/support/waiting.h"
#include "tools/sld_writer.h"

using namespace testing_support;

namespace {

constexpr int kTextWidth = 640, kTextHeight = 400;

const std::string kSlide = std::string(LUMIVOX_BIN_DIR) + "/../examples/title.sld";

// The colour of each pixel of the text screen (640 x 400) as the screenshot shows it, sampled at
// the middle of the screen pixels that one text pixel covers.
std::vector<uint32_t> text_pixels(const Picture& shot, const WindowGeometry& w) {
    std::vector<uint32_t> out;
    for (int y = 0; y < kTextHeight; ++y)
        for (int x = 0; x < kTextWidth; ++x) {
            int sx = w.x + (2 * x + 1) * w.width / (2 * kTextWidth);
            int sy = w.y + (2 * y + 1) * w.height / (2 * kTextHeight);
            out.push_back(sx < shot.width && sy < shot.height ? shot.at(sx, sy) : 0);
        }
    return out;
}

// The same pixels drawn from saved cells (character, attribute) with the host's glyphs.
std::vector<uint32_t> expected_pixels(const std::string& cells) {
    std::vector<uint32_t> out(static_cast<size_t>(kTextWidth) * kTextHeight);
    for (int row = 0; row < 25; ++row)
        for (int column = 0; column < 80; ++column) {
            size_t at = static_cast<size_t>(row * 80 + column) * 2;
            auto ch = static_cast<uint8_t>(cells[at]);
            auto attribute = static_cast<uint8_t>(cells[at + 1]);
            const auto& glyph = platform::backends::cp437_glyph(ch);
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 8; ++x) {
                    bool lit = glyph[static_cast<size_t>(y)] & (0x80 >> x);
                    out[static_cast<size_t>(row * 16 + y) * kTextWidth + column * 8 + x] =
                        ega_rgb(lit ? attribute & 0x0F : attribute >> 4);
                }
        }
    return out;
}

size_t differences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    size_t n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        n += a[i] != b[i];
    return n + (a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
}

// The left half of the screen in light green, which picture_up looks for.
tools::SldBytes green_half_slide() {
    tools::SldBytes s;
    s.header(639, 479).colour(3).fill({{0, 0}, {300, 0}, {300, 479}, {0, 479}}).end();
    return s;
}

std::vector<std::string> window_env(const XvfbSession& x) {
    return {"DISPLAY=" + x.display(), "LUMIVOX_DISPLAY=window", kNoLeakCheck};
}

// The file the command of command_then_exit_show leaves behind when it has run.
constexpr const char* kCommandRan = "ran.txt";

// Two slides over the whole screen: the left half a command that adds a line to kCommandRan
// and then runs `then`, the right half the exit.
void command_then_exit_show(const std::string& then = "") {
    green_half_slide().write("A.SLD");
    testing_support::LvpBytes p = testing_support::LvpBytes::plain(1);
    p.slide(1, "A")
        .command(1, std::string("echo ran >> ") + kCommandRan + then, false, {0, 0, 4000, 10000})
        .exit(1, {6000, 0, 10000, 10000});
    p.end().write("SHOW.LVP");
}

bool picture_up(const Picture& p) {
    return count_colour(p, 0x55FF55) > 100000u;
}

} // namespace

TEST(WindowHost, TextScreenInTheWindowAsTheCellsSayAndBackAfterGraphics) {
    XvfbSession x;
    ASSERT_TRUE(x.running());
    TempFolder folder;
    Child probe(std::string(LUMIVOX_TEST_DIR) + "/host_probe", {folder.file("answers"), kSlide},
                window_env(x));
    // The probe's screen is blue: it is up once most of a 960 x 720 window is.
    Picture text = wait_for_screen(x, folder.file("text.png"), [](const Picture& p) {
        return count_colour(p, 0x0000AA) > 400000u;
    });
    WindowGeometry w = lumivox_window(x);
    ASSERT_GT(w.width, 0);
    std::vector<uint32_t> before = text_pixels(text, w);
    // Graphics: the probe saves its cells first, so the picture can be checked against them.
    x.shell("xdotool search --name Lumivox windowfocus --sync key Return");
    Picture graphics = wait_for_screen(x, folder.file("graphics.png"), [](const Picture& p) {
        return count_colour(p, 0x0000AA) < 1000u;
    });
    std::string cells = read_text(folder.file("answers.cells"));
    ASSERT_EQ(cells.size(), 4000u);
    std::vector<uint32_t> expected = expected_pixels(cells);
    EXPECT_LT(differences(before, expected), before.size() / 200)
        << "the border characters and the title where the cells say";
    EXPECT_LT(count_colour(graphics, 0x0000AA), 1000u) << "the slide, not the text screen";
    x.shell("xdotool search --name Lumivox windowfocus --sync key x");
    Picture again = wait_for_screen(x, folder.file("again.png"), [](const Picture& p) {
        return count_colour(p, 0x0000AA) > 400000u;
    });
    EXPECT_EQ(differences(text_pixels(again, w), before), 0u);
    x.shell("xdotool search --name Lumivox windowfocus --sync key q");
    EXPECT_EQ(probe.wait_for(20), 0);
    EXPECT_EQ(read_text(folder.file("answers")), "graphics\ntext\nmenu 0\n");
}

TEST(WindowHost, ClosingTheWindowAndSignalsEndTheShow) {
    XvfbSession x;
    ASSERT_TRUE(x.running());
    TempFolder folder;
    command_then_exit_show();
    struct Case {
        const char* name;
        std::function<void(Child&)> end;
        int status;
    };
    const Case cases[] = {
        {"a close request",
         [&](Child&) { x.shell(std::string(LUMIVOX_TEST_DIR) + "/close_request"); }, 130},
        {"SIGTERM", [](Child& c) { kill(c.pid(), SIGTERM); }, 143},
        {"SIGINT", [](Child& c) { kill(c.pid(), SIGINT); }, 130},
        {"the Ctrl+C key in the window",
         [&](Child&) { x.shell("xdotool search --name Lumivox windowfocus --sync key ctrl+c"); },
         130},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Child show(program("lumishow"), {"SHOW"}, window_env(x));
        wait_for_screen(x, folder.file("up.png"), picture_up);
        c.end(show);
        EXPECT_EQ(show.wait_for(20), c.status);
    }
}

// A program that holds SIGTERM and SIGHUP to finish something first (a visit log's last line,
// the designer's unsaved work) acts on them while it waits in the window for input that does
// not come, where SDL's wait would go on after the signal.
TEST(WindowHost, HeldSignalsEndAProgramWaitingInTheWindowAtOnce) {
    XvfbSession x;
    ASSERT_TRUE(x.running());
    TempFolder folder;
    command_then_exit_show();
    struct Case {
        const char* name;
        const char* program;
        std::vector<std::string> args;
        int signal;
        bool logged;
    };
    const Case cases[] = {
        {"a kiosk with a visit log, stopped by its service manager",
         "lumishow",
         {"--kiosk=3600", "--log=visits.csv", "SHOW"},
         SIGTERM,
         true},
        {"a show with a visit log whose terminal goes",
         "lumishow",
         {"--log=visits.csv", "SHOW"},
         SIGHUP,
         true},
        {"the designer", "lumiedit", {"SHOW"}, SIGTERM, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove("visits.csv");
        Child shown(program(c.program), c.args, window_env(x));
        wait_for_screen(x, folder.file("up.png"),
                        [](const Picture& p) { return p.lit_count() > 50000u; });
        kill(shown.pid(), c.signal);
        EXPECT_EQ(shown.wait_for(5), 128 + c.signal);
        if (c.logged) {
            const std::string log = read_text("visits.csv");
            EXPECT_NE(log.find(",end,1,"), std::string::npos) << log;
            EXPECT_EQ(log.back(), '\n') << "the last line is whole";
        }
    }
}

// A show without an Exit control says on its first screen, in the title, how it is left; the
// title is plain again once the show moves on.
TEST(WindowHost, AShowWithoutAnExitSaysHowToLeaveIt) {
    XvfbSession x;
    ASSERT_TRUE(x.running());
    TempFolder folder;
    green_half_slide().write("A.SLD");
    tools::SldBytes().header(639, 479).end().write("B.SLD");
    LvpBytes::plain(1).slide(1, "A").jump(1, 2).slide(2, "B").previous(1).end().write("SHOW.LVP");
    Child show(program("lumishow"), {"SHOW"}, window_env(x));
    wait_for_screen(x, folder.file("up.png"), picture_up);
    EXPECT_EQ(x.shell("xdotool search --name Lumivox getwindowname"),
              "Lumivox - Ctrl+C or closing the window ends the show\n");
    x.shell("xdotool search --name Lumivox windowfocus --sync mousemove --window %1 200 200 "
            "click 1");
    wait_for_screen(x, folder.file("next.png"), [](const Picture& p) { return !picture_up(p); });
    EXPECT_EQ(x.shell("xdotool search --name Lumivox getwindowname"), "Lumivox\n");
    x.shell("xdotool search --name Lumivox windowfocus --sync key ctrl+c");
    EXPECT_EQ(show.wait_for(20), 130);
}

TEST(WindowHost, CtrlCInTheStartingTerminalEndsTheShowWithTheTerminalBack) {
    XvfbSession x;
    ASSERT_TRUE(x.running());
    TempFolder folder;
    command_then_exit_show();
    TmuxSession t("cd " + folder.path() + " && stty -a > before.stty; trap true INT; DISPLAY=" +
                      x.display() + " LUMIVOX_DISPLAY=window " + kNoLeakCheck + " " +
                      program("lumishow") + " SHOW; echo EXIT=$?; stty -a > after.stty; sleep 30",
                  80, 25);
    ASSERT_TRUE(t.running());
    wait_for_screen(x, folder.file("up.png"), picture_up);
    t.send_keys("C-c");
    ASSERT_TRUE(t.wait_for_text("EXIT=130"));
    ASSERT_TRUE(wait_for_file(folder.file("after.stty")));
    EXPECT_EQ(read_text(folder.file("after.stty")), read_text(folder.file("before.stty")));
    EXPECT_EQ(t.query("#{alternate_on}"), "0\n");
}

TEST(WindowHost, NoClickIsLostAroundACommand) {
    XvfbSession x;
    ASSERT_TRUE(x.running());
    TempFolder folder;
    command_then_exit_show();
    for (int run = 0; run < 10; ++run) {
        SCOPED_TRACE(run);
        // The virtual clock leaves out the end screen's four seconds.
        std::vector<std::string> env = window_env(x);
        env.push_back("LUMIVOX_CLOCK=virtual");
        std::filesystem::remove(folder.file(kCommandRan));
        Child show(program("lumishow"), {"SHOW"}, env);
        wait_for_screen(x, folder.file("up.png"), picture_up);
        WindowGeometry w = lumivox_window(x);
        ASSERT_GT(w.width, 0);
        // A click of a person's pace on the command, then, once the command has run and the
        // slide is seen again, one on the exit.
        point_at(x, w, 200, 500);
        x.shell("xdotool mousedown 1 sleep 0.15 mouseup 1");
        ASSERT_TRUE(wait_for_file(folder.file(kCommandRan)));
        wait_for_screen(x, folder.file("back.png"), picture_up);
        point_at(x, w, 800, 500);
        x.shell("xdotool click 1");
        EXPECT_EQ(show.wait_for(20), 0);
    }
}

// A click made while a command runs counts where it was made once the slide is back: the
// pointer's moves over the window then are followed, though the window shows no slide.
TEST(WindowHost, AClickWhileACommandRunsCountsWhereItWasMade) {
    XvfbSession x;
    ASSERT_TRUE(x.running());
    TempFolder folder;
    command_then_exit_show("; sleep 1");
    std::vector<std::string> env = window_env(x);
    env.push_back("LUMIVOX_CLOCK=virtual");
    Child show(program("lumishow"), {"SHOW"}, env);
    wait_for_screen(x, folder.file("up.png"), picture_up);
    WindowGeometry w = lumivox_window(x);
    ASSERT_GT(w.width, 0);
    point_at(x, w, 200, 500);
    x.shell("xdotool click 1");
    ASSERT_TRUE(wait_for_file(folder.file(kCommandRan)));
    // The command sleeps a second: the click on the exit comes while it runs.
    point_at(x, w, 800, 500);
    x.shell("xdotool click 1");
    EXPECT_EQ(show.wait_for(20), 0) << "the exit was clicked";
    EXPECT_EQ(read_text(folder.file(kCommandRan)), "ran\n") << "the command ran once";
}

TEST(WindowHost, AClickDuringATimedWaitIsKept) {
    XvfbSession x;
    ASSERT_TRUE(x.running());
    TempFolder folder;
    green_half_slide().write("A.SLD");
    // Slide 1 waits about 3 s and jumps to slide 2, whose whole screen is the exit.
    LvpBytes p = LvpBytes::plain(1);
    p.slide(1, "A").timed_jump(1, 2, 55).slide(2, "A").exit(2).end().write("SHOW.LVP");
    Child show(program("lumishow"), {"SHOW"}, window_env(x));
    wait_for_screen(x, folder.file("up.png"), picture_up);
    WindowGeometry w = lumivox_window(x);
    point_at(x, w, 500, 500);
    x.shell("xdotool click 1");
    EXPECT_EQ(show.wait_for(20), 0) << "the click made during the wait ends the show on slide 2";
}

TEST(WindowHost, AShowLoopingWithoutDelayCanStillBeClosed) {
    XvfbSession x;
    ASSERT_TRUE(x.running());
    TempFolder folder;
    green_half_slide().write("A.SLD");
    // A timed jump of no delay back to its own slide: the show never waits for a tick.
    LvpBytes::plain(1).slide(1, "A").timed_jump(1, 1, 0).end().write("LOOP.LVP");
    Child show(program("lumishow"), {"LOOP"}, window_env(x));
    wait_for_screen(x, folder.file("up.png"), picture_up);
    x.shell(std::string(LUMIVOX_TEST_DIR) + "/close_request");
    EXPECT_EQ(show.wait_for(20), 130);
}

namespace {

// The cells of a headless snapshot (NAME.txt and NAME.attr) as character and attribute pairs.
std::string snapshot_cells(const std::string& base) {
    std::map<char32_t, uint8_t> code;
    for (int c = 255; c >= 0; --c)
        code[platform::textui::cp437_to_unicode(static_cast<uint8_t>(c))] = static_cast<uint8_t>(c);
    std::ifstream text(base + ".txt"), attributes(base + ".attr");
    std::string cells;
    std::string line, attribute_line;
    while (std::getline(text, line) && std::getline(attributes, attribute_line)) {
        size_t at = 0;
        for (int column = 0; column < 80; ++column) {
            char32_t ch = 0;
            unsigned char b = static_cast<unsigned char>(line[at]);
            int length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
            ch = length == 1 ? b : b & (0xFF >> (length + 1));
            for (int i = 1; i < length; ++i)
                ch = ch << 6 |
                     (static_cast<unsigned char>(line[at + static_cast<size_t>(i)]) & 0x3F);
            at += static_cast<size_t>(length);
            cells += static_cast<char>(code[ch]);
            cells += static_cast<char>(
                std::stoi(attribute_line.substr(static_cast<size_t>(column) * 2, 2), nullptr, 16));
        }
    }
    return cells;
}

} // namespace

TEST(WindowHost, TheDesignerInTheWindowAsItsCellsSay) {
    XvfbSession x;
    ASSERT_TRUE(x.running());
    TempFolder folder;
    // The same screens headless, for the cells they must show.
    std::ofstream("script.txt")
        << "key Enter\nsnap menu\nkey q\nsnap asked\nkey Esc\nkey q\nkey Enter\n";
    RunOptions headless;
    headless.env = {"LUMIVOX_DISPLAY=headless", "LUMIVOX_INPUT=" + folder.file("script.txt"),
                    "LUMIVOX_SNAPSHOTS=" + folder.path()};
    ASSERT_EQ(run(program("lumiedit"), {}, headless).status, 0);
    const std::vector<uint32_t> menu = expected_pixels(snapshot_cells(folder.file("menu")));
    const std::vector<uint32_t> asked = expected_pixels(snapshot_cells(folder.file("asked")));

    Child editor(program("lumiedit"), {}, window_env(x));
    Picture opening = wait_for_screen(x, folder.file("opening.png"), [](const Picture& p) {
        return count_colour(p, 0x00AA00) > 10000u; // the help window's green
    });
    WindowGeometry w = lumivox_window(x);
    ASSERT_GT(w.width, 0);
    x.shell("xdotool search --name Lumivox windowfocus --sync key Return");
    Picture bar = wait_for_screen(x, folder.file("bar.png"), [&](const Picture& p) {
        return differences(text_pixels(p, w), menu) < menu.size() / 200;
    });
    EXPECT_LT(differences(text_pixels(bar, w), menu), menu.size() / 200)
        << "the menu bar's double border and the status window where the cells say";
    // A click on "Quit    " on the bar (row 2, columns 60-69) asks the question.
    x.shell("xdotool mousemove " + std::to_string(w.x + (61 * 8 + 4) * w.width / 640) + " " +
            std::to_string(w.y + (2 * 16 + 8) * w.height / 400) + " click 1");
    Picture question = wait_for_screen(x, folder.file("question.png"), [&](const Picture& p) {
        return differences(text_pixels(p, w), asked) < asked.size() / 200;
    });
    EXPECT_LT(differences(text_pixels(question, w), asked), asked.size() / 200)
        << "Really quit [Y/N]? in its box";
    x.shell("xdotool search --name Lumivox windowfocus --sync key Return");
    EXPECT_EQ(editor.wait_for(20), 0);
}

// The designer's Test in the window: while a command of the show runs in the terminal, and while
// its pause waits, the window says so, also after it was resized; the menus come back when the
// show ends.
TEST(WindowHost, TestInTheDesignerSaysWhileACommandRuns) {
    XvfbSession x;
    ASSERT_TRUE(x.running());
    TempFolder folder;
    green_half_slide().write("A.SLD");
    LvpBytes p = LvpBytes::plain(1);
    // The command runs until the test lets it end, and says when it has.
    p.slide(1, "A")
        .command(1, "while [ ! -e go ]; do sleep 0.05; done; echo ended > ended.txt", true,
                 {0, 0, 10000, 10000})
        .end()
        .write("SHOW.LVP");
    // The menus as they must come back: headless, the same file open, the bar on File.
    std::ofstream("script.txt") << "key Enter\nsnap menu\nkey q\nkey y\n";
    RunOptions headless;
    headless.env = {"LUMIVOX_DISPLAY=headless", "LUMIVOX_INPUT=" + folder.file("script.txt"),
                    "LUMIVOX_SNAPSHOTS=" + folder.path()};
    ASSERT_EQ(run(program("lumiedit"), {"SHOW"}, headless).status, 0);
    const std::vector<uint32_t> menu = expected_pixels(snapshot_cells(folder.file("menu")));

    Child editor(program("lumiedit"), {"SHOW"}, window_env(x));
    wait_for_screen(x, folder.file("opening.png"),
                    [](const Picture& p) { return count_colour(p, 0x00AA00) > 10000u; });
    WindowGeometry w = lumivox_window(x);
    ASSERT_GT(w.width, 0);
    // Off the opening page, File on the bar, its Test: each key once the last one is seen taken.
    auto at_menu = [&](const Picture& p) {
        return differences(text_pixels(p, w), menu) < menu.size() / 200;
    };
    x.shell("xdotool search --name Lumivox windowfocus --sync key Return");
    wait_for_screen(x, folder.file("bar.png"), at_menu);
    x.shell("xdotool search --name Lumivox windowfocus --sync key f");
    wait_for_screen(x, folder.file("file.png"), [&](const Picture& p) { return !at_menu(p); });
    x.shell("xdotool search --name Lumivox windowfocus --sync key t");
    Picture slide = wait_for_screen(x, folder.file("slide.png"), picture_up);
    ASSERT_TRUE(picture_up(slide)) << "the show is up";
    point_at(x, w, 500, 500);
    x.shell("xdotool click 1");
    // The child's line: white text on black, where the slide was.
    auto says_so = [](const Picture& p) {
        return count_colour(p, 0xFFFFFF) > 300u && count_colour(p, 0x55FF55) == 0u;
    };
    Picture during = wait_for_screen(x, folder.file("during.png"), says_so);
    EXPECT_TRUE(says_so(during)) << "not black: the window says a program is running";
    x.shell("xdotool search --name Lumivox windowsize 700 500");
    ASSERT_TRUE(wait_until(
        "window of 700 x 500", [&] { return lumivox_window(x).width == 700; },
        [&] { return "it is " + std::to_string(lumivox_window(x).width) + " wide\n"; }));
    Picture resized = wait_for_screen(x, folder.file("resized.png"), says_so);
    EXPECT_TRUE(says_so(resized)) << "drawn again at its new size while the command runs";
    // Back to the first size, at which the text screen fills the window for the comparison.
    x.shell("xdotool search --name Lumivox windowsize " + std::to_string(w.width) + " " +
            std::to_string(w.height));
    // The command has ended and its pause waits for a key: the window still says so.
    std::ofstream("go").close();
    ASSERT_TRUE(wait_for_file(folder.file("ended.txt")));
    EXPECT_TRUE(says_so(wait_for_screen(x, folder.file("pause.png"), says_so)))
        << "during the pause too";
    x.shell("xdotool search --name Lumivox windowfocus --sync key x");
    // The slide again after the command; Esc ends the test, the menus are back.
    EXPECT_TRUE(picture_up(wait_for_screen(x, folder.file("again.png"), picture_up)));
    x.shell("xdotool search --name Lumivox windowfocus --sync key Escape");
    w = lumivox_window(x);
    Picture menus = wait_for_screen(x, folder.file("menus.png"), [&](const Picture& p) {
        return differences(text_pixels(p, w), menu) < menu.size() / 200;
    });
    EXPECT_LT(differences(text_pixels(menus, w), menu), menu.size() / 200)
        << "the menus as they were: no pull-down open, the bar on File";
    x.shell("xdotool search --name Lumivox windowfocus --sync key q");
    wait_for_screen(x, folder.file("asked.png"), [&](const Picture& p) { return !at_menu(p); });
    x.shell("xdotool search --name Lumivox windowfocus --sync key y");
    EXPECT_EQ(editor.wait_for(20), 0);
}

// Slide View in the designer's window draws the slide in its own colours, as the player does,
// with the description of its control in yellow over it.
TEST(WindowHost, TheDesignersSlideViewShowsTheSlideInItsColours) {
    XvfbSession x;
    ASSERT_TRUE(x.running());
    TempFolder folder;
    green_half_slide().write("A.SLD");
    LvpBytes::plain(1).slide(1, "A").exit(1, {6000, 2000, 9000, 5000}).end().write("SHOW.LVP");
    Child editor(program("lumiedit"), {"SHOW"}, window_env(x));
    wait_for_screen(x, folder.file("opening.png"),
                    [](const Picture& p) { return count_colour(p, 0x00AA00) > 10000u; });
    // Off the opening page; Slide, Select, the first slide; Slide, View.
    for (const char* key : {"Return", "s", "s", "Return", "s", "v"})
        x.shell(std::string("xdotool search --name Lumivox windowfocus --sync key ") + key);
    auto viewed = [](const Picture& p) {
        return picture_up(p) && count_colour(p, 0xFFFF55) > 100u;
    };
    Picture view = wait_for_screen(x, folder.file("view.png"), viewed);
    EXPECT_TRUE(picture_up(view)) << "the slide's light green, not one colour for every slide";
    EXPECT_GT(count_colour(view, 0xFFFF55), 100u) << "the control outlined and described";
    x.shell("xdotool search --name Lumivox windowfocus --sync key space key q key y");
    EXPECT_EQ(editor.wait_for(20), 0);
}

TEST(WindowHost, CtrlCOrClosingTheDesignersWindowWithChangesAsksFirst) {
    XvfbSession x;
    ASSERT_TRUE(x.running());
    TempFolder folder;
    LvpBytes::plain(1).slide(1, "ONE").exit(1).slide(2, "TWO").exit(1).end().write("SHOW.LVP");
    const std::vector<uint8_t> original = read_bytes("SHOW.LVP");
    // The question as the cells hold it, from a headless run of the same keys.
    const std::string delete_first =
        "key Enter\nkey Right\nkey Enter\nkey S\nkey Enter\nkey S\nkey D\n";
    std::ofstream("script.txt") << delete_first << "key 0x2E03\nsnap asked\nkey Down\nkey Enter\n";
    RunOptions headless;
    headless.env = {"LUMIVOX_DISPLAY=headless", "LUMIVOX_INPUT=" + folder.file("script.txt"),
                    "LUMIVOX_SNAPSHOTS=" + folder.path()};
    ASSERT_EQ(run(program("lumiedit"), {"SHOW"}, headless).status, 128 + SIGINT);
    ASSERT_EQ(read_bytes("SHOW.LVP"), original);
    const std::vector<uint32_t> asked = expected_pixels(snapshot_cells(folder.file("asked")));

    struct Case {
        const char* name;
        std::string how;
    };
    const Case cases[] = {
        {"Ctrl+C", "xdotool search --name Lumivox windowfocus --sync key ctrl+c"},
        {"a close request", std::string(LUMIVOX_TEST_DIR) + "/close_request"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_bytes("SHOW.LVP", original);
        Child editor(program("lumiedit"), {"SHOW"}, window_env(x));
        wait_for_screen(x, folder.file("opening.png"),
                        [](const Picture& p) { return count_colour(p, 0x00AA00) > 10000u; });
        WindowGeometry w = lumivox_window(x);
        ASSERT_GT(w.width, 0);
        x.shell("xdotool search --name Lumivox windowfocus --sync key Return Right Return s Return "
                "s d");
        x.shell(c.how);
        Picture question = wait_for_screen(x, folder.file("question.png"), [&](const Picture& p) {
            return differences(text_pixels(p, w), asked) < asked.size() / 200;
        });
        EXPECT_LT(differences(text_pixels(question, w), asked), asked.size() / 200)
            << "Save Changes [Y/N]? after the slide was deleted";
        x.shell("xdotool search --name Lumivox windowfocus --sync key Return");
        EXPECT_EQ(editor.wait_for(20), 128 + SIGINT);
        EXPECT_EQ(read_bytes("SHOW.LVP"), LvpBytes::plain(1).slide(2, "TWO").exit(1).end().bytes())
            << "Yes saved the change";
    }
}
