// lumishow end to end: jumps, overlays, the history, timed controls, commands and every failure.
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/show_fixture.h"
#include "tests/support/text_snapshot.h"

using namespace testing_support;

// The two halves of slide 1 tell the two ways of leaving it apart: a jump must wipe marker 1,
// while an overlay must leave it standing beside marker 3. Each run ends through an Exit, so
// status 0 also shows that the script was followed to a proper end.
TEST_F(ShowProgram, JumpClearsTheScreenAndOverlayDrawsOverIt) {
    write_slide("ONE.SLD", 1);
    write_slide("TWO.SLD", 2);
    write_slide("THREE.SLD", 3);
    LvpBytes b = LvpBytes::plain(1);
    b.slide(1, "ONE").jump(1, 2, kLeftHalf).overlay(2, 3, kRightHalf);
    b.slide(2, "TWO").exit(1);
    b.slide(3, "THREE").previous(1);
    b.end().write("SHOW.LVP");

    // The name is given in lower case here and in upper case in the second run; both have to find
    // SHOW.LVP.
    RunResult r =
        play({"show"}, std::string("snap start\n") + kLeftClick + "\nsnap jumped\nclick 1 1\n");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(shows_marker(snap("start"), 1));
    Picture jumped = snap("jumped");
    EXPECT_TRUE(shows_marker(jumped, 2));
    EXPECT_FALSE(shows_marker(jumped, 1)) << "a jump clears the screen";
    EXPECT_EQ(r.out, "\nLumivox 1.00\n");

    // The right click lays slide 3 over 1, and "click 1 1" takes slide 3's Previous back to 1.
    // Then the left click jumps to 2, where the last "click 1 1" takes the Exit.
    r = play({"SHOW"}, std::string(kRightClick) + "\nsnap overlaid\nclick 1 1\nsnap back\n" +
                           kLeftClick + "\nclick 1 1\n");
    EXPECT_EQ(r.status, 0) << r.err;
    Picture overlaid = snap("overlaid");
    EXPECT_TRUE(shows_marker(overlaid, 1));
    EXPECT_TRUE(shows_marker(overlaid, 3)) << "an overlay keeps the picture under it";
    Picture back = snap("back");
    EXPECT_TRUE(shows_marker(back, 1));
    EXPECT_FALSE(shows_marker(back, 3)) << "going back after an overlay starts on a cleared screen";
}

// The history holds 16 slides. Seventeen jumps leave slides 1 to 17, so slide 1 is pushed out and
// the returns can reach no further back than slide 2.
TEST_F(ShowProgram, SeventeenJumpsThenSeventeenReturns) {
    LvpBytes b = LvpBytes::plain(1);
    for (int k = 1; k <= 18; ++k) {
        write_slide("S" + std::to_string(k) + ".SLD", k);
        // Slide 18 gets a jump to 19, which is never written. The show must still end with status
        // 0, so a missing target may matter only when its control is taken.
        b.slide(static_cast<int16_t>(k), "S" + std::to_string(k))
            .jump(1, static_cast<int16_t>(k + 1), kLeftHalf)
            .previous(2, kRightHalf);
    }
    b.end().write("DEEP.LVP");
    std::string script;
    for (int i = 0; i < 17; ++i)
        script += std::string(kLeftClick) + "\n";
    script += "snap deepest\n";
    // Return i leaves slide 18 - i on the screen: back1 is slide 17 and back16 is slide 2. Return
    // 17 finds the history empty.
    for (int i = 1; i <= 17; ++i)
        script += std::string(kRightClick) + "\nsnap back" + std::to_string(i) + "\n";
    RunResult r = play({"DEEP"}, script);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(shows_marker(snap("deepest"), 18));
    // The 16 most recent slides come back, newest first; the 17th return ends the show.
    for (int i = 1; i <= 16; ++i)
        EXPECT_TRUE(shows_marker(snap("back" + std::to_string(i)), 18 - i)) << i;
    EXPECT_FALSE(std::filesystem::exists(folder.file("back17.png")))
        << "the show ended at the 17th return, before the script's last line";
    EXPECT_EQ(r.out, "\nLumivox 1.00\n");
}

// Both slides put a small area before one that covers the whole screen. If a border did not count
// as inside, the click would fall through to the second area and show slide 3 instead.
TEST_F(ShowProgram, FirstListedAreaWinsAndBordersHit) {
    for (int k = 1; k <= 4; ++k)
        write_slide("S" + std::to_string(k) + ".SLD", k);
    // Pixel 320 is 320*10000/639 = 5007 ten-thousandths; row 240 is 240*10000/479 = 5010.
    LvpBytes b = LvpBytes::plain(1);
    b.slide(1, "S1").jump(1, 2, {5007, 5010, 6000, 6000}).jump(2, 3, {0, 0, 10000, 10000});
    // The same click now meets the opposite corner: 5007 and 5010 are the right and bottom limits
    // here, so both ends of an area's range have to be inclusive.
    b.slide(2, "S2").jump(1, 4, {0, 0, 5007, 5010}).jump(2, 3, {0, 0, 10000, 10000});
    b.slide(3, "S3").exit(1);
    b.slide(4, "S4").exit(1);
    b.end().write("EDGE.LVP");
    RunResult r = play({"EDGE"}, "click 320 240\nsnap a\nclick 320 240\nsnap b\nclick 1 1\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(shows_marker(snap("a"), 2)) << "the top-left corner of the first area hits";
    EXPECT_TRUE(shows_marker(snap("b"), 4)) << "the bottom-right corner hits too";

    // The pointer went on to the second area before the player saw the press.
    r = play({"EDGE"}, "drag 320 240 639 479\nsnap c\nclick 1 1\nclick 1 1\n");
    // Two closing clicks are needed after the drag: on slide 2, pixel (1, 1) lies in the first
    // area and leads to slide 4, whose Exit takes the second click.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(shows_marker(snap("c"), 2)) << "a click lands where the button went down";
}

// This show has no way out, so the test starts the player itself, watches its log from outside and
// kills it when enough redraws are counted.
TEST_F(ShowProgram, TimedJumpToItselfRedrawsEveryDelay) {
    // Each redraw is a line of the visit log (the slide file itself is read once a run): the
    // kernel tells each write of it. The real clock keeps the player two ticks between them.
    write_slide("LOOP.SLD", 1);
    LvpBytes b = LvpBytes::plain(1);
    b.slide(1, "LOOP").timed_jump(1, 1, 2).end().write("LOOP.LVP");
    const std::string log = folder.file("LOOP.CSV");
    // An inotify watch can only be put on a file that exists, and it follows that file rather than
    // its name. The log is therefore made empty first, and the player has to write into it, not
    // replace it.
    std::ofstream(log).close();
    // The watch is set before the fork, so that no write of the player can come before it.
    // IN_CLOEXEC keeps the descriptor out of the player.
    int watch = inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, log.c_str(), IN_MODIFY), 0);
    pid_t pid = fork();
    if (pid == 0) {
        // The environment is changed in the child only; the test process and the tests after it
        // keep theirs.
        setenv("LUMIVOX_DISPLAY", "headless", 1);
        unsetenv("LUMIVOX_CLOCK");
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        execl(program("lumishow").c_str(), "lumishow", ("--log=" + log).c_str(), "LOOP", nullptr);
        // Reached only when execl fails. The child must not return into the test runner, where it
        // would go on as a second copy of it.
        _exit(127);
    }
    int redraws = 0;
    auto start = std::chrono::steady_clock::now();
    while (redraws < 5) {
        pollfd ready{watch, POLLIN, 0};
        // Ten seconds without a write end the loop with fewer than five redraws, so that a stuck
        // player fails the test instead of hanging it.
        if (poll(&ready, 1, 10000) != 1) break;
        alignas(inotify_event) char events[4096];
        // The events' contents are not used, but they must be taken out of the queue, or the next
        // poll would return at once.
        if (read(watch, events, sizeof events) <= 0) break;
        const std::string lines = read_text(log);
        // The kernel may merge equal events, so one event can stand for several writes. The count
        // therefore starts again from zero over the whole log each time.
        redraws = 0;
        for (size_t at = lines.find(",shown,"); at != std::string::npos;
             at = lines.find(",shown,", at + 1))
            ++redraws;
    }
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The time is already taken, so killing and reaping the player do not count in it.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    close(watch);
    EXPECT_GE(redraws, 5);
    // Five draws with four waits of two ticks (about 0.11 s) between them, and not a spin.
    EXPECT_GT(seconds, 0.3);
}

// Slide 1's Exit covers the whole screen but is listed after the timed overlay, so it must not
// count. The snapshot is expected to wait until the 18 ticks are over and B is drawn; "click 5 5"
// then takes the Exit of B.
TEST_F(ShowProgram, TimedOverlayFiresAndLaterControlsAreIgnored) {
    write_slide("A.SLD", 1);
    write_slide("B.SLD", 2);
    LvpBytes b = LvpBytes::plain(1);
    b.slide(1, "A").timed_overlay(1, 2, 18).exit(2, {0, 0, 10000, 10000});
    b.slide(2, "B").exit(1);
    b.end().write("T.LVP");
    RunResult r = play({"T"}, "snap over\nclick 5 5\n");
    EXPECT_EQ(r.status, 0) << r.err;
    Picture over = snap("over");
    EXPECT_TRUE(shows_marker(over, 1));
    EXPECT_TRUE(shows_marker(over, 2));
}

TEST_F(ShowProgram, FailuresEachGiveTheirMessage) {
    write_slide("A.SLD", 1);
    // One presentation with the environment to play it in; `out` is the whole standard output,
    // compared exactly, and `what` names the case in a failure.
    struct Case {
        const char* what;
        LvpBytes bytes;
        std::vector<std::string> env;
        std::string out;
        int status;
    };
    LvpBytes no_first = LvpBytes::plain(0);
    no_first.slide(1, "A").end();
    // The first slide is to be number 7, but only slide 1 is there. Compare `empty`, which has no
    // slides at all and ends with status 0.
    LvpBytes no_slide = LvpBytes::plain(7);
    no_slide.slide(1, "A").end();
    LvpBytes no_file = LvpBytes::plain(1);
    no_file.slide(1, "MISSING").end();
    // 76 letters and ".SLD" make a name of 80 characters, which the message has to give back
    // whole.
    LvpBytes long_path = LvpBytes::plain(1);
    long_path.slide(1, std::string(76, 'A')).end();
    // Used by two cases: with the tandy adapter the show must stop before any slide matters, and
    // without it the left click must fail on slide 9.
    LvpBytes bad_target = LvpBytes::plain(1);
    bad_target.slide(1, "A").jump(1, 9, kLeftHalf).end();
    LvpBytes empty = LvpBytes::plain(1);
    empty.end();
    std::vector<Case> cases;
    cases.push_back({"no first slide", no_first, {}, "No first slide defined.\nLumivox 1.00\n", 1});
    cases.push_back({"no graphics",
                     bad_target,
                     {"LUMIVOX_ADAPTER=tandy"},
                     "No graphics mode found.\n\nLumivox 1.00\n",
                     1});
    cases.push_back(
        {"no such slide number", no_slide, {}, "Can't find slide number 7.\nLumivox 1.00\n", 1});
    cases.push_back({"missing slide file",
                     no_file,
                     {},
                     "Can't find slide file MISSING.SLD.\nLumivox 1.00\n",
                     1});
    cases.push_back({"path beyond the buffer",
                     long_path,
                     {},
                     "Can't find slide file " + std::string(76, 'A') + ".SLD.\nLumivox 1.00\n",
                     1});
    cases.push_back({"a jump to a slide that is not there",
                     bad_target,
                     {},
                     "Can't find slide number 9.\nLumivox 1.00\n",
                     1});
    cases.push_back({"no slides at all", empty, {}, "\nLumivox 1.00\n", 0});
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case overwrites the same BAD.LVP. The click in the script is there for the jump
        // case.
        c.bytes.write("BAD.LVP");
        RunResult r = play({"BAD"}, std::string(kLeftClick) + "\n", c.env);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.status, c.status);
    }
}

// Wrong arguments give status 2 with nothing on the standard output, while a presentation that is
// missing or cannot be read gives status 1 and still prints the closing version line.
TEST_F(ShowProgram, UsageAndUnreadablePresentations) {
    for (auto args : {std::vector<std::string>{}, std::vector<std::string>{"A", "B"}}) {
        RunResult r = play(args, "");
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("\nUsage: lumishow [OPTIONS] NAME\n  --kiosk[=SECONDS]"),
                  std::string::npos)
            << r.err;
    }
    RunResult r = play({"nothing"}, "");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Can't find file: NOTHING.LVP\n\nLumivox 1.00\n");
    write_bytes("JUNK.LVP", {0xC1, 0xC9, 1, 0, 0xC2, 1});
    r = play({"junk"}, "");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "\nLumivox 1.00\n");
}

TEST_F(ShowProgram, ExternalCommandsRunAndTheSlideComesBack) {
    write_slide("A.SLD", 1);
    // The Exit is listed first although its number is 3: the corner it covers also belongs to the
    // left half, and the first listed area wins, so "click 0 0" ends the show instead of running a
    // command again.
    LvpBytes b = LvpBytes::plain(1);
    b.slide(1, "A")
        .exit(3, {0, 0, 100, 100})
        .command(1, "echo first > ran1.txt", false, kLeftHalf)
        .command(2, "echo second > ran2.txt; echo visible", true, kRightHalf);
    b.end().write("CMD.LVP");
    // Only the second command is written with `true`, so only it pauses; "key x" answers that
    // pause before the next snapshot.
    RunResult r = play({"CMD"}, std::string(kLeftClick) + "\nsnap after1\n" + kRightClick +
                                    "\nkey x\nsnap after2\nclick 0 0\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(folder.file("ran1.txt")));
    EXPECT_TRUE(std::filesystem::exists(folder.file("ran2.txt")));
    EXPECT_TRUE(shows_marker(snap("after1"), 1)) << "the slide is drawn again after the command";
    EXPECT_TRUE(shows_marker(snap("after2"), 1));
    EXPECT_EQ(r.out, "visible\n\nStrike a key to continue...\nLumivox 1.00\n");

    // The pause waits for its key: without one, the script runs out there.
    r = play({"CMD"}, std::string(kRightClick) + "\n");
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "input script exhausted\n");
}

TEST_F(ShowProgram, ShellGetsTheLumivoxPrompt) {
    write_slide("A.SLD", 1);
    LvpBytes b = LvpBytes::plain(1);
    b.slide(1, "A").shell(1, kLeftHalf).exit(2, kRightHalf).end().write("SH.LVP");
    // The temporary stream is closed at the end of this statement. That matters, because a file
    // still open for writing cannot be executed.
    std::ofstream(folder.file("fake-shell"))
        << "#!/bin/sh\necho \"prompt=[$PROMPT] ps1=[$PS1]\" > shell.txt\n";
    ::chmod(folder.file("fake-shell").c_str(), 0755);
    RunResult r = play({"SH"}, std::string(kLeftClick) + "\n" + kRightClick + "\n",
                       {"SHELL=" + folder.file("fake-shell")});
    EXPECT_EQ(r.status, 0) << r.err;
    std::ifstream in(folder.file("shell.txt"));
    std::string line;
    std::getline(in, line);
    // Both variables are checked, since shells differ in which one they read. If the shell never
    // ran, the line stays empty and the comparison fails.
    EXPECT_EQ(line, "prompt=[Lumivox> ] ps1=[Lumivox> ]");
}

TEST_F(ShowProgram, KeyboardStandsInForAMissingMouse) {
    write_slide("A.SLD", 1);
    write_slide("B.SLD", 2);
    // A control around pixel (65, 13): five Right and one Down from (0, 0) with step 13.
    LvpBytes b = LvpBytes::plain(1);
    // In pixels the control spans columns 64 to 70 and rows 10 to 14. The cursor at (65, 13) gives
    // 65*10000/639 = 1017 and 13*10000/479 = 271, both inside.
    b.slide(1, "A").jump(1, 2, {1000, 200, 1100, 300}).slide(2, "B").exit(1, {0, 0, 10000, 10000});
    b.end().write("KEYS.LVP");
    std::string script = "click 70 15\nkey Esc\n";
    for (int i = 0; i < 5; ++i)
        script += "key Right\n";
    // The second Ins needs no cursor moves, because slide 2's Exit covers the whole screen.
    script += "key Down\nkey Ins\nsnap b\nkey Ins\n";
    RunResult r = play({"KEYS"}, script, {"LUMIVOX_MOUSE=none"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(shows_marker(snap("b"), 2)) << "the cursor keys and Ins clicked the control";
}

TEST_F(ShowProgram, CompiledPresentationPlaysFromItsOneFile) {
    write_slide("A.SLD", 1);
    write_slide("B.SLD", 2);
    LvpBytes b = LvpBytes::plain(1);
    b.slide(1, "A").jump(1, 2, kLeftHalf).slide(2, "B").exit(1).end().write("PLAIN.LVP");
    RunOptions compile;
    ASSERT_EQ(run(program("lumicomp"), {"PLAIN", "PACKED"}, compile).status, 0);
    // With the slide files gone, the pictures can only come out of PACKED.LVP.
    std::filesystem::remove(folder.file("A.SLD"));
    std::filesystem::remove(folder.file("B.SLD"));
    RunResult r = play({"PACKED"}, std::string("snap a\n") + kLeftClick + "\nsnap b\nclick 3 3\n");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(shows_marker(snap("a"), 1));
    EXPECT_TRUE(shows_marker(snap("b"), 2));
}
