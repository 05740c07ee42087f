// A kiosk in a real terminal under tmux: Tab and Enter, the idle return, Ctrl-C, Ctrl-Z and Esc
// locked out, the attendant's keys ending it with the terminal given back, and SIGTERM too.
#include <filesystem>
#include <fstream>

#include "tests/support/show_fixture.h"
#include "tests/support/text_snapshot.h"
#include "tests/support/tmux_session.h"
#include "tests/support/waiting.h"

using namespace testing_support;

namespace {

class KioskTerminal : public ShowProgram {
  protected:
    void SetUp() override {
        write_slide("A.SLD", 1);
        write_slide("B.SLD", 2);
        LvpBytes b = LvpBytes::plain(1);
        b.slide(1, "A").jump(1, 2, kLeftHalf);
        b.slide(2, "B").exit(1, {0, 0, 10000, 10000}).end();
        b.write(folder.file("SHOW.LVP"));
    }
    // The real clock: the idle time passes for real. The shell stays to tell the status: it
    // shares the show's process group, so it catches the keys' signals too (caught, not
    // ignored, so that the show does not start with them ignored).
    std::string command(const std::string& options) {
        return "trap 'true' INT QUIT TSTP; cd " + folder.path() +
               " && sh -c 'echo $$ > show.pid; exec env LUMIVOX_DISPLAY=terminal " +
               program("lumishow") + " " + options + " SHOW'; echo EXIT=$?; stty -a > stty.txt; " +
               "sleep 30";
    }
};

} // namespace

TEST_F(KioskTerminal, IdleReturnLockedKeysAndTheAttendantsWayOut) {
    TmuxSession t(command("--kiosk=1"), 200, 60);
    ASSERT_TRUE(t.running()) << "tmux must be installed";
    ASSERT_TRUE(t.wait_for([](const auto& s) { return marker_cell_lit(s, 1); }));
    // The terminal's Tab and Enter outline and follow the slide's one area.
    t.send_keys("Tab");
    t.send_keys("Enter");
    ASSERT_TRUE(t.wait_for([](const auto& s) { return marker_cell_lit(s, 2); }));
    // A second without input: the first slide again.
    EXPECT_TRUE(t.wait_for([](const auto& s) { return marker_cell_lit(s, 1); }));
    t.click(60, 30);
    ASSERT_TRUE(t.wait_for([](const auto& s) { return marker_cell_lit(s, 2); }));
    t.send_keys("C-c");
    t.send_keys("C-z");
    t.send_keys("C-\\\\");
    t.send_keys("Escape");
    // That nothing ends the show shows in no state: a pause, then ten seconds of looking.
    usleep(300000);
    EXPECT_EQ(t.capture().back().find("EXIT="), std::string::npos);
    EXPECT_FALSE(poll_until([&] { return lines_hold(t.capture(), "EXIT="); }))
        << "none of them ends the show";
    t.send_keys("F10 q u i t");
    EXPECT_TRUE(t.wait_for_text("EXIT=0"));
    ASSERT_TRUE(wait_for_file(folder.file("stty.txt")));
    const std::string modes = read_text(folder.file("stty.txt"));
    EXPECT_NE(modes.find(" icanon"), std::string::npos) << "the terminal is given back";
    EXPECT_EQ(t.query("#{alternate_on}"), "0\n");
}

TEST_F(KioskTerminal, SigtermEndsItAndTheLogSaysSo) {
    TmuxSession t(command("--kiosk --log=visits.csv"), 200, 60);
    ASSERT_TRUE(t.running()) << "tmux must be installed";
    ASSERT_TRUE(t.wait_for([](const auto& s) { return marker_cell_lit(s, 1); }));
    std::ifstream pid_file(folder.file("show.pid"));
    int pid = 0;
    pid_file >> pid;
    ASSERT_GT(pid, 0);
    ::kill(pid, SIGTERM);
    EXPECT_TRUE(t.wait_for_text("EXIT=143"));
    EXPECT_EQ(t.query("#{alternate_on}"), "0\n") << "the terminal is given back";
    const std::string log = read_text(folder.file("visits.csv"));
    EXPECT_NE(log.find(",end,1,"), std::string::npos) << log;
}

TEST_F(KioskTerminal, AKioskTellsNoVisitorHowToLeave) {
    // A show without an Exit control tells its user how to leave it, unless it is a kiosk.
    LvpBytes b = LvpBytes::plain(1);
    b.slide(1, "A").jump(1, 2, kLeftHalf).slide(2, "B").previous(1, kRightHalf).end();
    b.write(folder.file("SHOW.LVP"));
    auto told = [](const std::vector<std::string>& s) {
        return !s.empty() && s.back().find("Ctrl+C ends the show") != std::string::npos;
    };
    {
        TmuxSession t(command(""), 200, 60);
        ASSERT_TRUE(t.wait_for([&](const auto& s) { return marker_cell_lit(s, 1) && told(s); }));
    }
    TmuxSession t(command("--kiosk"), 200, 60);
    ASSERT_TRUE(t.wait_for([](const auto& s) { return marker_cell_lit(s, 1); }));
    // A message that does not come shows in no state: a pause after the picture, then a look.
    usleep(300000);
    EXPECT_FALSE(told(t.capture()));
}
