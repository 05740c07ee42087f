// lumishow --watch in a real terminal under tmux while an author's tool saves the presentation in
// two halves: the terminal is the picture, so nothing is said into it while the file is written.
#include <fstream>
#include <sys/inotify.h>
#include <unistd.h>

#include "tests/support/show_fixture.h"
#include "tests/support/tmux_session.h"
#include "tests/support/waiting.h"

using namespace testing_support;

namespace {

// Waits until the program has opened and closed the file for reading `times` more times.
bool read_again(int watch, int times) {
    int seen = 0;
    return poll_until([&] {
        alignas(inotify_event) char events[4096];
        const ssize_t n = read(watch, events, sizeof events);
        for (ssize_t at = 0; at < n;) {
            auto* e = reinterpret_cast<inotify_event*>(events + at);
            seen += (e->mask & IN_CLOSE_NOWRITE) != 0;
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
        return seen >= times;
    });
}

bool says_anything(const std::vector<std::string>& screen) {
    for (const std::string& row : screen)
        if (row.find("lumishow") != std::string::npos ||
            row.find("cut short") != std::string::npos || row.find("SHOW.LVP") != std::string::npos)
            return true;
    return false;
}

} // namespace

TEST_F(ShowProgram, AWatchedShowOnATerminalSaysNothingWhileItsFileIsWritten) {
    write_slide("A.SLD", 1);
    write_slide("B.SLD", 2);
    LvpBytes::plain(1).slide(1, "A").exit(1, kRightHalf).end().write(folder.file("SHOW.LVP"));
    LvpBytes next = LvpBytes::plain(1);
    next.slide(1, "B").exit(1, kRightHalf).end();
    const std::vector<uint8_t> bytes = next.bytes();

    TmuxSession t("cd " + folder.path() + " && env LUMIVOX_DISPLAY=terminal LUMIVOX_CLOCK=real " +
                      program("lumishow") + " --watch SHOW; echo EXIT=$?; sleep 30",
                  200, 60);
    ASSERT_TRUE(t.running()) << "tmux must be installed";
    ASSERT_TRUE(t.wait_for([](const auto& s) { return marker_cell_lit(s, 1); }));

    const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, folder.file("SHOW.LVP").c_str(), IN_CLOSE_NOWRITE), 0);
    // The first half of the save, read by the show and tried again while it stays so.
    std::ofstream out(folder.file("SHOW.LVP"), std::ios::binary | std::ios::trunc);
    const size_t half = bytes.size() / 2;
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(half));
    out.flush();
    EXPECT_TRUE(read_again(watch, 3)) << "the show read the half-written file";
    const std::vector<std::string> during = t.capture();
    EXPECT_FALSE(says_anything(during));
    EXPECT_TRUE(marker_cell_lit(during, 1)) << "the old picture stays";

    out.write(reinterpret_cast<const char*>(bytes.data() + half),
              static_cast<long>(bytes.size() - half));
    out.close();
    ASSERT_TRUE(t.wait_for([](const auto& s) { return marker_cell_lit(s, 2); }));
    EXPECT_FALSE(says_anything(t.capture()));
    close(watch);
    t.click(150, 30);
    EXPECT_TRUE(t.wait_for_text("EXIT=0"));
    // What was written to the terminal while the show had it is gone with its alternate screen;
    // the shell's screen holds nothing of it either.
    EXPECT_FALSE(says_anything(t.capture()));
}

TEST_F(ShowProgram, AFileLeftDamagedIsSaidOnceOnATerminalsBottomRowAndGoesWithTheFix) {
    write_slide("A.SLD", 1);
    write_slide("B.SLD", 2);
    LvpBytes::plain(1).slide(1, "A").exit(1, kRightHalf).end().write(folder.file("SHOW.LVP"));
    LvpBytes next = LvpBytes::plain(1);
    next.slide(1, "B").exit(1, kRightHalf).end();
    std::vector<uint8_t> bytes = next.bytes();

    TmuxSession t("cd " + folder.path() + " && env LUMIVOX_DISPLAY=terminal LUMIVOX_CLOCK=real " +
                      program("lumishow") + " --watch SHOW; echo EXIT=$?; sleep 30",
                  200, 60);
    ASSERT_TRUE(t.running()) << "tmux must be installed";
    ASSERT_TRUE(t.wait_for([](const auto& s) { return marker_cell_lit(s, 1); }));
    std::vector<uint8_t> half(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2));
    write_bytes(folder.file("SHOW.LVP"), half);
    // Two seconds after the file's last change it is said, on the last row only.
    ASSERT_TRUE(t.wait_for([](const auto& s) {
        return !s.empty() && s.back().find("lumishow: SHOW.LVP: ") != std::string::npos;
    }));
    const std::vector<std::string> said = t.capture();
    for (size_t row = 0; row + 1 < said.size(); ++row)
        EXPECT_EQ(said[row].find("SHOW.LVP"), std::string::npos) << "row " << row;
    EXPECT_TRUE(marker_cell_lit(said, 1)) << "the old picture stays";

    write_bytes(folder.file("SHOW.LVP"), bytes);
    ASSERT_TRUE(t.wait_for([](const auto& s) {
        return marker_cell_lit(s, 2) && s.back().find("SHOW.LVP") == std::string::npos;
    })) << "the whole file is shown and the line is gone";
    t.click(150, 30);
    EXPECT_TRUE(t.wait_for_text("EXIT=0"));
}
