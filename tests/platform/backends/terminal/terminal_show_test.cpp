// lumishow in a real terminal under tmux: the picture in braille, clicks as mouse reports, the
// keyboard emulation, commands in between, and the terminal given back on every way out.
#include <filesystem>
#include <fstream>

#include "tests/support/show_fixture.h"
#include "tests/support/text_snapshot.h"
#include "tests/support/tmux_session.h"
#include "tests/support/waiting.h"

using namespace testing_support;

namespace {

class TerminalShow : public ShowProgram {
  protected:
    void SetUp() override {
        write_slide("A.SLD", 1);
        write_slide("B.SLD", 2);
        LvpBytes b = LvpBytes::plain(1);
        b.slide(1, "A")
            .exit(9, {0, 0, 300, 300})
            .jump(1, 2, kLeftHalf)
            .command(2, "echo from-the-command", true, kRightHalf);
        b.slide(2, "B").exit(1, {0, 0, 10000, 10000}).end();
        b.write(folder.file("SHOW.LVP"));
    }
    std::string command(const std::string& env, const std::string& name = "SHOW") {
        // The shell keeps running after a Ctrl-C that ends the show, to report on the terminal.
        return "trap 'true' INT; cd " + folder.path() +
               " && env LUMIVOX_DISPLAY=terminal LUMIVOX_CLOCK=virtual " + env + " " +
               program("lumishow") + " " + name + "; echo EXIT=$?; stty -a > stty.txt; sleep 30";
    }
    // The shell's terminal settings after the program: canonical input and echo again.
    bool terminal_restored(const TmuxSession& t) {
        if (!t.wait_for_text("EXIT=") || !wait_for_file(folder.file("stty.txt"))) return false;
        const std::string all = read_text(folder.file("stty.txt"));
        return all.find(" icanon") != std::string::npos &&
               all.find(" echo ") != std::string::npos && t.query("#{alternate_on}") == "0\n" &&
               t.query("#{cursor_flag}") == "1\n";
    }
};

} // namespace

TEST_F(TerminalShow, PlaysAndAMouseReportClicksAControl) {
    TmuxSession t(command(""), 200, 60);
    ASSERT_TRUE(t.running()) << "tmux must be installed";
    ASSERT_TRUE(t.wait_for([](const auto& s) { return marker_cell_lit(s, 1); }));
    EXPECT_FALSE(marker_cell_lit(t.capture(), 2));
    EXPECT_EQ(t.query("#{alternate_on}"), "1\n") << "the show takes the alternate screen";
    t.click(60, 30); // left half
    EXPECT_TRUE(
        t.wait_for([](const auto& s) { return marker_cell_lit(s, 2) && !marker_cell_lit(s, 1); }));
    t.click(100, 30);
    EXPECT_TRUE(terminal_restored(t)) << "after the end of the show";
    EXPECT_TRUE(t.wait_for_text("EXIT=0"));
}

TEST_F(TerminalShow, KeyboardEmulationWithArrowsAndIns) {
    TmuxSession t(command("LUMIVOX_MOUSE=none"), 200, 60);
    ASSERT_TRUE(t.wait_for([](const auto& s) { return marker_cell_lit(s, 1); }));
    // From (0, 0), step 13: three Down and three Right reach (39, 39), outside the exit box
    // but in the left half.
    for (int i = 0; i < 3; ++i)
        t.send_keys("Down Right");
    t.send_keys("IC");
    EXPECT_TRUE(t.wait_for([](const auto& s) { return marker_cell_lit(s, 2); }));
    t.send_keys("IC");
    EXPECT_TRUE(t.wait_for_text("EXIT=0"));
}

TEST_F(TerminalShow, CommandOutputShowsThenTheShowComesBack) {
    TmuxSession t(command(""), 200, 60);
    ASSERT_TRUE(t.wait_for([](const auto& s) { return marker_cell_lit(s, 1); }));
    t.click(150, 30); // right half: the command with its pause
    EXPECT_TRUE(t.wait_for_text("from-the-command"));
    EXPECT_TRUE(t.wait_for_text("Strike a key to continue..."));
    EXPECT_EQ(t.query("#{alternate_on}"), "0\n") << "the command ran on the terminal as it was";
    t.send_keys("x");
    EXPECT_TRUE(t.wait_for([](const auto& s) { return marker_cell_lit(s, 1); }));
    EXPECT_EQ(t.query("#{alternate_on}"), "1\n");
    t.click(23, 1); // the exit box in the top-left corner
    EXPECT_TRUE(terminal_restored(t)) << [&] {
        std::string s;
        for (auto& r : t.capture())
            s += r + "\n";
        return s;
    }();
}

TEST_F(TerminalShow, TerminalIsRestoredAfterCtrlCAndAfterAFailure) {
    {
        TmuxSession t(command(""), 200, 60);
        ASSERT_TRUE(t.wait_for([](const auto& s) { return marker_cell_lit(s, 1); }));
        t.send_keys("C-c");
        EXPECT_TRUE(terminal_restored(t)) << "after Ctrl-C";
        EXPECT_TRUE(t.wait_for_text("EXIT=130"));
    }
    std::filesystem::remove(folder.file("stty.txt"));
    LvpBytes broken = LvpBytes::plain(1);
    broken.slide(1, "A").jump(1, 2, {0, 0, 10000, 10000}).slide(2, "GONE").end();
    broken.write(folder.file("BROKEN.LVP"));
    TmuxSession t(command("", "BROKEN"), 200, 60);
    ASSERT_TRUE(t.wait_for([](const auto& s) { return marker_cell_lit(s, 1); }));
    t.click(60, 30);
    EXPECT_TRUE(t.wait_for_text("Can't find slide file GONE.SLD."));
    EXPECT_TRUE(terminal_restored(t)) << "after a failure";
    EXPECT_TRUE(t.wait_for_text("EXIT=1"));
}

// A machine without SDL2: a folder first on the library path holds a libSDL2-2.0.so.0 that is
// no library. The show plays headless and in the terminal; a window asked for is an error.
TEST_F(TerminalShow, WithoutALoadableSdlTheShowPlaysWhereItCan) {
    std::filesystem::create_directories(folder.file("nosdl"));
    std::ofstream(folder.file("nosdl/libSDL2-2.0.so.0")) << "not a library\n";
    const std::string no_sdl = "LD_LIBRARY_PATH=" + folder.file("nosdl");

    RunResult r = play({"SHOW"}, "snap start\nclick 100 240\nsnap jumped\nclick 1 1\n", {no_sdl});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(shows_marker(snap("jumped"), 2)) << "played headless";

    RunOptions window;
    window.cwd = folder.path();
    window.env = {no_sdl, "LUMIVOX_DISPLAY=window", "DISPLAY=:0"};
    r = run(program("lumishow"), {"SHOW"}, window);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("SDL2 cannot be loaded"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("no window can be opened"), std::string::npos) << r.err;

    TmuxSession t(command(no_sdl), 200, 60);
    ASSERT_TRUE(t.running());
    ASSERT_TRUE(t.wait_for([](const auto& s) { return marker_cell_lit(s, 1); }))
        << "played in the terminal";
    t.click(60, 30);
    EXPECT_TRUE(t.wait_for([](const auto& s) { return marker_cell_lit(s, 2); }));
    t.click(100, 30);
    EXPECT_TRUE(t.wait_for_text("EXIT=0"));
}

// A show without an Exit control tells on the terminal's last row how it is left, until the
// show moves on; the show with one (SHOW) does not.
TEST_F(TerminalShow, AShowWithoutAnExitSaysHowToLeaveItOnTheLastRow) {
    LvpBytes b = LvpBytes::plain(1);
    b.slide(1, "A").jump(1, 2, {0, 0, 10000, 10000}).slide(2, "B").previous(1).end();
    b.write(folder.file("NOEXIT.LVP"));
    TmuxSession t(command("", "NOEXIT"), 200, 60);
    ASSERT_TRUE(t.wait_for([](const auto& s) { return marker_cell_lit(s, 1); }));
    EXPECT_TRUE(t.wait_for([](const auto& s) {
        return s.size() == 60 && s[59].find("Ctrl+C ends the show") != std::string::npos;
    }));
    t.click(60, 30);
    EXPECT_TRUE(t.wait_for([](const auto& s) {
        return marker_cell_lit(s, 2) && s[59].find("Ctrl+C ends the show") == std::string::npos;
    }));
    t.send_keys("C-c");
    EXPECT_TRUE(t.wait_for_text("EXIT=130"));

    TmuxSession with_exit(command(""), 200, 60);
    ASSERT_TRUE(with_exit.wait_for([](const auto& s) { return marker_cell_lit(s, 1); }));
    for (const std::string& row : with_exit.capture())
        EXPECT_EQ(row.find("Ctrl+C ends the show"), std::string::npos);
}

// bash sets its prompt from ~/.bashrc, over the one in its environment: the show's shell still
// reads the user's start-up file and then says where it is; exit leaves it.
TEST_F(TerminalShow, TheShellOfAShowSaysSoInBashToo) {
    if (!std::filesystem::exists("/bin/bash")) GTEST_SKIP() << "no bash";
    LvpBytes b = LvpBytes::plain(1);
    b.slide(1, "A").exit(1, {0, 0, 300, 300}).shell(2, kRightHalf).end();
    b.write(folder.file("SHELL.LVP"));
    std::ofstream(folder.file(".bashrc")) << "PS1='mine$ '\nread_by_the_shell=yes\n";
    TmuxSession t(command("HOME=" + folder.path() + " SHELL=/bin/bash", "SHELL"), 200, 60);
    ASSERT_TRUE(t.wait_for([](const auto& s) { return marker_cell_lit(s, 1); }));
    t.click(150, 30);
    // The pane's rows come without their trailing blanks.
    ASSERT_TRUE(t.wait_for_text("Lumivox>"));
    for (const std::string& row : t.capture())
        EXPECT_EQ(row.find("mine$"), std::string::npos) << "the show's prompt, not the user's";
    t.send_keys("'echo rc=$read_by_the_shell' Enter");
    EXPECT_TRUE(t.wait_for_text("rc=yes")) << "the user's start-up file was read";
    t.send_keys("exit Enter");
    ASSERT_TRUE(t.wait_for([](const auto& s) { return marker_cell_lit(s, 1); }));
    t.click(23, 1);
    EXPECT_TRUE(t.wait_for_text("EXIT=0"));
}

// The terminal going away under a plain show (its tmux server killed) is a loss, not an end the
// user asked for: status 1 and a message every time, whichever of the hang-up and the end of
// input the show meets first.
TEST_F(TerminalShow, ATerminalThatGoesAwayEndsTheShowWithStatusOneAndAMessage) {
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        std::filesystem::remove(folder.file("status.txt"));
        // The shell outlives the hang-up (caught, so the show starts with SIGHUP as usual) to
        // write the show's status.
        TmuxSession t("trap 'true' HUP; cd " + folder.path() + " && env LUMIVOX_DISPLAY=terminal " +
                          program("lumishow") + " SHOW 2>err.txt; echo $? > status.txt",
                      200, 60);
        ASSERT_TRUE(t.running()) << "tmux must be installed: " << t.start_said();
        ASSERT_TRUE(t.wait_for([](const auto& s) { return marker_cell_lit(s, 1); }));
        t.hang_up();
        ASSERT_TRUE(wait_for_file(folder.file("status.txt"), "\n"));
        EXPECT_EQ(read_text(folder.file("status.txt")), "1\n");
        EXPECT_EQ(read_text(folder.file("err.txt")), "lumishow: the terminal was lost; ending\n");
    }
}
