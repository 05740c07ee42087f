// lumishow --kiosk end to end, headless on the virtual clock: the idle return, the locked ways
// out, the refusals, the visit log, and the areas found with Tab and by a miss.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <sys/stat.h>

#include "tests/support/show_fixture.h"

using namespace testing_support;

namespace {

// Ten seconds of 18.2 ticks, truncated as the player counts them.
constexpr int kTenSeconds = 182;
// The default sequence that ends a kiosk. Without it a script runs out while the show goes on, and
// the status is 3.
constexpr const char* kExitKeys = "key F10\ntext quit\n";

// Two areas away from the screen's edges, so that their outlines (three pixels outside) show.
constexpr Rect kAreaA{2000, 2000, 4000, 4000};
// Areas are given in ten-thousandths of the screen's width and height.
constexpr Rect kAreaB{6000, 6000, 8000, 8000};
// The middle of area A in pixels: 3000 * 639 / 10000 is 191 and 3000 * 479 / 10000 is 143, both
// truncated. The click for B comes from 7000 in the same way.
constexpr const char* kClickA = "click 191 143";
constexpr const char* kClickB = "click 447 335";
// In the areas' units this is about 9389 across and 417 down, outside both areas.
constexpr const char* kClickNowhere = "click 600 20";

// The outline's column left of an area, halfway down it, as the player converts units.
bool outlined(const Picture& p, const Rect& r) {
    // For area A the left edge is 2000 * 639 / 10000 = 127, so the column looked at is 124, in row
    // 143. The division truncates, and another rounding here could miss the line by a pixel.
    int x = r.x1 * 639 / 10000 - 3;
    int y = (r.y1 + r.y2) / 2 * 479 / 10000;
    // An empty picture counts as not outlined and is not looked into.
    return !p.empty() && p.at(x, y) == 0xFFFFFF;
}

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class Kiosk : public ShowProgram {
  protected:
    // Slide 1 goes to 2 (area A) and back (area B); 2 goes to 3 (A); 3 only back (B).
    void SetUp() override {
        // The marker equals the slide's number, so shows_marker(picture, 2) asks whether slide 2
        // is on the screen.
        for (int k = 1; k <= 3; ++k)
            write_slide("S" + std::to_string(k) + ".SLD", k);
        LvpBytes b = LvpBytes::plain(1);
        b.slide(1, "S1").jump(1, 2, kAreaA).previous(2, kAreaB);
        // Area B is an Exit on slide 2 and a way back on slides 1 and 3, so the same click does
        // different things depending on where the visitor stands.
        b.slide(2, "S2").jump(1, 3, kAreaA).exit(2, kAreaB);
        b.slide(3, "S3").previous(1, kAreaB);
        b.end().write(folder.file("K.LVP"));
    }
};

} // namespace

TEST_F(Kiosk, NobodyForTheKioskTimeBringsTheFirstSlideBackWithAnEmptyHistory) {
    std::string script = std::string(kClickA) + "\n" + kClickA + "\nsnap deep\n";
    // Input one tick before the time keeps the slide, and the time starts again from it.
    script += "ticks " + std::to_string(kTenSeconds - 1) + "\n" + kClickNowhere + "\nsnap kept\n";
    // 181 ticks after the miss the slide must still be there although 362 have passed since it was
    // reached; one tick more makes the 182 of the ten seconds.
    script += "ticks " + std::to_string(kTenSeconds - 1) + "\nsnap still\n";
    script += "ticks 1\nsnap home\n";
    // Back from the first slide: with the history emptied the walk ends, at the first slide.
    script += std::string(kClickB) + "\nsnap back\n" + kExitKeys;
    RunResult r = play({"--kiosk=10", "K"}, script);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(shows_marker(snap("deep"), 3));
    EXPECT_TRUE(shows_marker(snap("kept"), 3));
    EXPECT_TRUE(shows_marker(snap("still"), 3)) << "the time counts from the last input";
    Picture home = snap("home");
    EXPECT_TRUE(shows_marker(home, 1));
    // Looking for the old marker too shows that slide 1 was not just drawn over what was there.
    EXPECT_FALSE(shows_marker(home, 3)) << "the idle return clears the screen";
    Picture back = snap("back");
    EXPECT_TRUE(shows_marker(back, 1)) << "no slide of the visit before is left to go back to";
    EXPECT_FALSE(shows_marker(back, 3));
    EXPECT_FALSE(shows_marker(back, 2));

    // A show nobody touched stays where it is: there is no visit to undo.
    r = play({"--kiosk=10", "K"}, "ticks 5000\nsnap untouched\n" + std::string(kExitKeys));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(shows_marker(snap("untouched"), 1));
}

TEST_F(Kiosk, OnlyTheAttendantsKeysEndIt) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string keys;
        int status; // 3: the script ran out while the show went on
    } cases[] = {
        {"Esc", {"--kiosk"}, "key Esc\n", 3},
        {"Ctrl-C", {"--kiosk"}, "key 0x2E03\n", 3},
        {"Ctrl-Z", {"--kiosk"}, "key 0x2C1A\n", 3},
        {"Ctrl-Backslash", {"--kiosk"}, "key 0x2B1C\n", 3},
        {"the sequence cut by another key", {"--kiosk"}, "key F10\ntext qu\nkey x\ntext it\n", 3},
        {"the default sequence", {"--kiosk"}, kExitKeys, 0},
        {"the sequence after a false start", {"--kiosk"}, "key F10\nkey F10\ntext quit\n", 0},
        {"another sequence", {"--kiosk", "--kiosk-exit=F2 F3 x"}, "key F2\nkey F3\nkey x\n", 0},
        {"the default once another is set", {"--kiosk", "--kiosk-exit=F2 F3 x"}, kExitKeys, 3},
    };
    // Each round first goes to slide 2, so a key that restarted the show would be seen as well as
    // one that ended it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = c.args;
        args.push_back("K");
        // The snapshot stands after the keys. It is taken only when the show has outlived them, so
        // its file is evidence in both directions.
        RunResult r = play(args, std::string(kClickA) + "\n" + c.keys + "snap after\n");
        EXPECT_EQ(r.status, c.status) << r.err;
        if (c.status == 3) {
            EXPECT_TRUE(shows_marker(snap("after"), 2)) << "the key changed nothing";
        } else {
            EXPECT_EQ(r.out, "\nLumivox 1.00\n");
            EXPECT_FALSE(std::filesystem::exists(folder.file("after.png")));
        }
        // A snapshot left by this round would make the next one that ends look as if it had gone
        // on.
        std::filesystem::remove(folder.file("after.png"));
    }

    // An Exit control begins a new visit at the first slide.
    RunResult r = play({"--kiosk", "K"}, std::string(kClickA) + "\n" + kClickB + "\nsnap exited\n" +
                                             kClickB + "\nsnap back\n" + kExitKeys);
    // Area A leads to slide 2, where area B is the Exit. The second click on B then asks slide 1
    // to go back, and there is nothing to go back to.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(shows_marker(snap("exited"), 1));
    EXPECT_TRUE(shows_marker(snap("back"), 1)) << "the Exit emptied the history";
    // Without --kiosk the same Exit ends the show.
    r = play({"K"}, std::string(kClickA) + "\n" + kClickB + "\n");
    // Status 0 and not 3: the Exit ended the show before the script ran out.
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(Kiosk, ATimedControlKeepsItsTimeWhileTheAreasStayLive) {
    write_slide("T.SLD", 4);
    LvpBytes b = LvpBytes::plain(4);
    // The slide has an area that leads to slide 3 and a control that goes to slide 2 by itself
    // after 36 ticks, so the slide reached tells which of them acted.
    b.slide(4, "T").jump(1, 3, kAreaA).timed_jump(2, 2, 36);
    b.slide(2, "S2").exit(1, kAreaB);
    b.slide(3, "S3").exit(1, kAreaB);
    b.end().write(folder.file("T.LVP"));
    RunResult r = play({"--kiosk", "T"}, "ticks 20\nmove 5 5\nticks 15\nsnap early\nticks 1\n"
                                         "snap due\n" +
                                             std::string(kExitKeys));
    EXPECT_EQ(r.status, 0) << r.err;
    // 20 and 15 ticks make 35, one short of the control's time. Had the move at tick 20 restarted
    // the count, the change would not come at tick 36.
    EXPECT_TRUE(shows_marker(snap("early"), 4)) << "input does not move the timed control";
    EXPECT_TRUE(shows_marker(snap("due"), 2));
    r = play({"--kiosk", "T"},
             "ticks 20\n" + std::string(kClickA) + "\nsnap clicked\n" + kExitKeys);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(shows_marker(snap("clicked"), 3)) << "an area of a timed slide answers a click";
    // Without --kiosk the slide waits for its timed control alone, as always.
    r = play({"T"}, std::string(kClickA) + "\nsnap plain\n" + kClickB + "\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(shows_marker(snap("plain"), 2));
}

TEST_F(Kiosk, AShellIsRefusedAndCommandsRunOnlyWhenAllowed) {
    write_slide("C.SLD", 5);
    LvpBytes b = LvpBytes::plain(5);
    b.slide(5, "C").shell(1, kAreaA).command(2, "echo ran >> ran.txt", false, kAreaB);
    b.end().write(folder.file("C.LVP"));
    // Stands in for the user's shell and leaves shell.txt behind if it is ever started.
    std::ofstream(folder.file("fake-shell")) << "#!/bin/sh\necho shell > shell.txt\n";
    ::chmod(folder.file("fake-shell").c_str(), 0755);
    // Both variables a shell could be looked up by are set, so that the missing files show a
    // refusal and not a program that could not be found.
    const std::vector<std::string> env = {"SHELL=" + folder.file("fake-shell"), "COMSPEC=/bin/sh"};
    RunResult r = play({"--kiosk", "C"},
                       std::string(kClickA) + "\nsnap refused\nticks 60\nsnap gone\n" + kClickB +
                           "\nsnap refused2\nticks 60\n" + kExitKeys,
                       env);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(std::filesystem::exists(folder.file("shell.txt")));
    EXPECT_FALSE(std::filesystem::exists(folder.file("ran.txt")));
    // The box is red in the middle of the screen, over the slide, and goes again.
    EXPECT_EQ(snap("refused").at(320, 240 - 24), ega_rgb(4));
    EXPECT_EQ(snap("refused2").at(320, 240 - 24), ega_rgb(4));
    Picture gone = snap("gone");
    // After 60 ticks the box is gone and the slide under it is whole again.
    EXPECT_NE(gone.at(320, 240 - 24), ega_rgb(4));
    EXPECT_TRUE(shows_marker(gone, 5));

    r = play({"--kiosk", "--kiosk-commands", "C"},
             std::string(kClickB) + "\n" + kClickA + "\nticks 60\n" + kExitKeys, env);
    EXPECT_EQ(r.status, 0) << r.err;
    // One line means that the command ran exactly once. The shell on the other area stays refused
    // although commands are allowed.
    EXPECT_EQ(read_text(folder.file("ran.txt")), "ran\n");
    EXPECT_FALSE(std::filesystem::exists(folder.file("shell.txt"))) << "never a shell";
}

TEST_F(Kiosk, TabWalksTheAreasEnterFollowsAndAMissShowsThemAll) {
    RunResult r =
        play({"--kiosk", "K"},
             "snap none\nkey Tab\nsnap tab1\nkey Tab\nsnap tab2\nkey Tab\nsnap tab3\n"
             "key 0x0F00\nsnap back1\nkey 0x0F00\nsnap back2\nkey Enter\nsnap followed\n" +
                 std::string(kClickNowhere) +
                 "\nsnap flash\nticks 8\nsnap flash8\n"
                 "ticks 1\nsnap flashed\n" +
                 kExitKeys);
    // With two areas the walk goes round: the third Tab is back at A, one step backwards from
    // there is B and the next is A again, which is the area Enter follows.
    EXPECT_EQ(r.status, 0) << r.err;
    struct Case {
        const char* snap;
        bool a, b;
    } cases[] = {
        {"none", false, false}, {"tab1", true, false},  {"tab2", false, true},
        {"tab3", true, false},  {"back1", false, true}, {"back2", true, false},
        {"flash", true, true},  {"flash8", true, true}, {"flashed", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.snap);
        Picture p = snap(c.snap);
        EXPECT_EQ(outlined(p, kAreaA), c.a);
        EXPECT_EQ(outlined(p, kAreaB), c.b);
    }
    Picture followed = snap("followed");
    EXPECT_TRUE(shows_marker(followed, 2)) << "Enter followed the outlined area A";
    // Slide 2 has an area in the same place, so an outline carried over from slide 1 would be seen
    // here.
    EXPECT_FALSE(outlined(followed, kAreaA)) << "the new slide starts without an outline";

    // Outside a kiosk the keys and the flash wait for their options.
    r = play({"K"}, "key Tab\n" + std::string(kClickNowhere) + "\nsnap plain\n" + kClickA + "\n" +
                        kClickB + "\n");
    EXPECT_EQ(r.status, 0) << r.err;
    // Neither the Tab nor the miss before the snapshot may leave an outline.
    EXPECT_FALSE(outlined(snap("plain"), kAreaA));
    r = play({"--area-keys", "--show-areas-on-miss", "K"},
             "key Tab\nsnap keys\n" + std::string(kClickNowhere) + "\nsnap miss\n" + kClickA +
                 "\n" + kClickB + "\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(outlined(snap("keys"), kAreaA));
    // Area B is looked at because the Tab had outlined A alone; an outline around B can only come
    // from the miss.
    EXPECT_TRUE(outlined(snap("miss"), kAreaB));
    r = play({"--kiosk", "--show-areas-on-miss=no", "K"},
             std::string(kClickNowhere) + "\nsnap nomiss\n" + kExitKeys);
    EXPECT_EQ(r.status, 0) << r.err;
    // The option given on the command line wins over what --kiosk turns on by itself.
    EXPECT_FALSE(outlined(snap("nomiss"), kAreaB));
}

TEST_F(Kiosk, ThePointerHidesThreeSecondsAfterItStops) {
    // Without a mouse driver the arrow is drawn into the picture, at the top-left corner.
    auto arrow_at = [](const Picture& p, int x, int y) {
        // Looks for lit pixels in the 7 by 7 square below and to the right of the point; the row
        // and column of the point itself are left out.
        for (int dy = 1; dy < 8; ++dy)
            for (int dx = 1; dx < 8; ++dx)
                if (p.lit(x + dx, y + dy)) return true;
        return false;
    };
    RunResult r = play({"--kiosk", "K"},
                       "snap start\nkey Right\nsnap moved\nticks 54\nsnap still\nticks 1\n"
                       "snap hidden\nkey Down\nsnap again\n" +
                           std::string(kExitKeys),
                       {"LUMIVOX_MOUSE=none"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(arrow_at(snap("start"), 0, 0)) << "hidden until it moves";
    // One press of an arrow key moves the pointer 13 pixels.
    EXPECT_TRUE(arrow_at(snap("moved"), 13, 0));
    // 54 ticks are 2.97 s and 55 are 3.02 s, so the pointer is still there at the first and hidden
    // at the second.
    EXPECT_TRUE(arrow_at(snap("still"), 13, 0));
    EXPECT_FALSE(arrow_at(snap("hidden"), 13, 0));
    // The hidden pointer kept its place: Down takes it from 13, 0 to 13, 13.
    EXPECT_TRUE(arrow_at(snap("again"), 13, 13));
}

TEST_F(Kiosk, StartAndBadOptions) {
    // Slide 3 is the first one here, so its area B has nothing to go back to. Outside a kiosk that
    // ends the show with status 0.
    RunResult r = play({"--start=3", "K"}, "snap first\n" + std::string(kClickB) + "\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(shows_marker(snap("first"), 3));
    r = play({"--start=9", "K"}, "");
    // The command line is well formed and the show simply has no such slide, hence status 1 and
    // not the 2 of the cases below.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("Can't find slide number 9."), std::string::npos) << r.out;

    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> env;
        const char* says;
    } cases[] = {
        {{"--kiosk=0", "K"}, {}, "--kiosk takes seconds"},
        {{"--kiosk=ten", "K"}, {}, "--kiosk takes seconds"},
        {{"--kiosk-exit=F10 Nokey", "K"}, {}, "--kiosk-exit takes key names"},
        {{"--start=0", "K"}, {}, "--start takes a slide number"},
        {{"--show-areas-on-miss=maybe", "K"}, {}, "--show-areas-on-miss takes yes or no"},
        {{"K", "--log"}, {}, "--log needs a value"},
        {{"--kiosks", "K"}, {}, "unknown option: --kiosks"},
        {{"K"}, {"LUMIVOX_KIOSK=soon"}, "LUMIVOX_KIOSK must be seconds"},
    };
    // A value that is wrong in the environment is treated like a wrong option, with the usage text
    // and status 2. The scripts are empty, as the show must not begin.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        r = play(c.args, "", c.env);
        EXPECT_EQ(r.status, 2) << "a wrong command line";
        EXPECT_NE(r.err.find("\nUsage: lumishow [OPTIONS] NAME\n"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    // A log that cannot be written is a file's trouble, not the command line's.
    r = play({"--log=/nonexistent/dir/v.csv", "K"}, "");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Can't open the log"), std::string::npos) << r.err;
}

TEST_F(Kiosk, TheLogTellsTheVisitLineForLine) {
    const std::string log = folder.file("visits.csv");
    // The idle return is due 182 ticks after the last click, which came at tick 18, hence the
    // log's time for tick 200. Tab and Enter then follow an area without the mouse.
    std::string script = std::string(kClickA) + "\nticks 18\n" + kClickNowhere + "\n" + kClickA +
                         "\nticks 182\nkey Tab\nkey Enter\n" + kExitKeys;
    RunResult r = play({"--kiosk=10", "--log=" + log, "K"}, script);
    EXPECT_EQ(r.status, 0) << r.err;
    // 18 ticks are 988 ms; 200 ticks 10.985 s (truncated).
    // The start and loaded lines name the show and its content hash; every line has the
    // columns of the header.
    std::string text = read_text(log);
    // The content hash changes with the bytes of the show, so it is checked for its form, 64 hex
    // digits, and replaced by a fixed word.
    const std::regex hash("[0-9a-f]{64}");
    // The click at pixel 191, 143 is logged in the areas' units: 191 * 10000 / 639 is 2989 and 143
    // * 10000 / 479 is 2985. The click made with Enter has a control but no position, so x and y
    // stay empty.
    EXPECT_EQ(std::regex_replace(text, hash, "HASH"),
              "time,event,slide,slide_name,control,control_description,x,y,show,version,missed\n"
              "1980-01-01T00:00:00.000Z,start,,,,,,,K,HASH,\n"
              "1980-01-01T00:00:00.000Z,loaded,,,,,,,K,HASH,\n"
              "1980-01-01T00:00:00.000Z,shown,1,S1,,,,,,,\n"
              "1980-01-01T00:00:00.000Z,click,1,S1,1,Jump to Slide: S2,2989,2985,,,\n"
              "1980-01-01T00:00:00.000Z,shown,2,S2,,,,,,,\n"
              "1980-01-01T00:00:00.988Z,miss,2,S2,,,9389,417,,,\n"
              "1980-01-01T00:00:00.988Z,click,2,S2,1,Jump to Slide: S3,2989,2985,,,\n"
              "1980-01-01T00:00:00.988Z,shown,3,S3,,,,,,,\n"
              "1980-01-01T00:00:10.985Z,idle,3,S3,,,,,,,\n"
              "1980-01-01T00:00:10.985Z,shown,1,S1,,,,,,,\n"
              "1980-01-01T00:00:10.985Z,click,1,S1,1,Jump to Slide: S2,,,,,\n"
              "1980-01-01T00:00:10.985Z,shown,2,S2,,,,,,,\n"
              "1980-01-01T00:00:10.985Z,end,2,S2,,,,,,,\n");
    // A second run appends; a line an earlier run left cut is closed first.
    std::ofstream(log, std::ios::app) << "1980-01-01T00:00:11.000Z,cli";
    r = play({"--log=" + log, "K"}, std::string(kClickA) + "\n" + kClickB + "\n");
    EXPECT_EQ(r.status, 0) << r.err;
    std::string all = read_text(log);
    // The cut line stays as it is and gets a newline, so the start of the new run is on a line of
    // its own.
    EXPECT_NE(all.find("S2,,,,,,,\n1980-01-01T00:00:11.000Z,cli\n1980-01-01T00:00:00.000Z,start,,"),
              std::string::npos)
        << all;
    // The search begins at 1 to pass over the header at the top of the file; a match would be a
    // second one.
    EXPECT_EQ(all.find("time,event", 1), std::string::npos) << "one header";
}

TEST_F(Kiosk, ALogKilledAtAnyMomentHoldsOnlyWholeLines) {
    // Clicks a tick apart on the real clock, and a kill -9 at a moment of the test's choosing.
    std::string script;
    // 400 ticks are about 22 s, far more than the longest wait before the kill, so the player is
    // still busy when it comes. Misses take turns with clicks on area B, which keep the log
    // growing.
    for (int i = 0; i < 400; ++i)
        script += std::string(i % 2 ? kClickB : kClickNowhere) + "\nticks 1\n";
    std::ofstream(folder.file("script.txt")) << script;
    const std::string log = folder.file("visits.csv");
    std::random_device seed;
    for (int round = 0; round < 3; ++round) {
        // Between 300 and 1199 ms, different in each round; the trace names the moment, so a
        // failure can be tried again.
        int milliseconds = 300 + static_cast<int>(seed() % 900);
        SCOPED_TRACE("killed after " + std::to_string(milliseconds) + " ms");
        RunOptions o;
        o.env = {"LUMIVOX_DISPLAY=headless", "LUMIVOX_INPUT=" + folder.file("script.txt")};
        RunResult r = run("/usr/bin/timeout",
                          {"-s", "KILL", std::to_string(milliseconds / 1000.0), program("lumishow"),
                           "--kiosk", "--log=" + log, "K"},
                          o);
        // 128 plus 9, the number of SIGKILL: the player was killed and did not end by itself.
        EXPECT_EQ(r.status, 137) << r.err;
        std::string all = read_text(log);
        // back() needs at least one character, so an empty log stops the test here.
        ASSERT_FALSE(all.empty());
        EXPECT_EQ(all.back(), '\n') << "the last line is whole";
        std::istringstream lines(all);
        std::string line;
        size_t n = 0;
        while (std::getline(lines, line)) {
            ++n;
            // Eleven columns make ten commas, in the header as well as in the events.
            EXPECT_EQ(std::count(line.begin(), line.end(), ','), 10) << line;
        }
        // The three rounds write to the same log. The header and the start, loaded and shown lines
        // of the first run make 4, above the limit of 3, and each later run raises both by three.
        EXPECT_GT(n, static_cast<size_t>(3 * (round + 1))) << "each run added its lines";
    }
    // The program that reads these logs gives its own count after the three kills, and it must not
    // have skipped a line.
    RunResult r = run(program("lumilog"), {log});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find(", 0 not whole events (skipped)"), std::string::npos) << r.out;
}

TEST_F(Kiosk, InputThatCanNeverComeEndsAKioskAsAFailure) {
    // The terminal's input at its end: nobody can reach the show any more.
    RunOptions o;
    // K is named without a folder, so both runs start in the folder that holds it.
    o.cwd = folder.path();
    o.env = {"LUMIVOX_DISPLAY=terminal"};
    RunResult r = run(program("lumishow"), {"--kiosk", "K"}, o);
    EXPECT_EQ(r.status, 1) << "a service manager starts it again";
    EXPECT_NE(r.err.find("No input can reach the show any more"), std::string::npos) << r.err;
    // The same run without --kiosk gets the same dead input, so the difference in status comes
    // from the option alone.
    r = run(program("lumishow"), {"K"}, o);
    EXPECT_EQ(r.status, 0) << "a show without --kiosk ends as it always did";
}
