// lumicheck on small presentations that each hold one problem (and one that holds none), on the
// demo show, and its map read back by Graphviz.
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

#include "tests/support/lvp_bytes.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"
#include "tools/sld_writer.h"

using namespace testing_support;

namespace {

// The two halves leave a gap at 5000, so neither area covers the other. A show that uses both gets
// no finding about covered areas on top of the one its case is about.
constexpr Rect kLeft{0, 0, 4999, 10000};
constexpr Rect kRight{5001, 0, 10000, 10000};

// Runs lumicheck with the temporary folder as its working directory, so a bare name such as "show"
// is found there and the messages can be compared without any path in them.
RunResult check(const TempFolder& folder, const std::vector<std::string>& args) {
    RunOptions here;
    here.cwd = folder.path();
    return run(program("lumicheck"), args, here);
}

} // namespace

// Each case is written to a fresh folder and its whole output compared, not searched, so a finding
// too many fails as surely as one too few. A printed line means status 1, even when it is only a
// warning; no line means status 0.
TEST(LumiCheck, FindsEachProblemOnItsOwnLine) {
    struct Case {
        const char* name;
        // A function rather than finished bytes: the show is built when its case runs. Those that
        // go through one_slide capture it by reference, which holds because it outlives the loop.
        std::function<LvpBytes()> show;
        std::string expected; // the lines
        int status;
    };
    // Builds a presentation that starts at slide 1 and has that one slide, with a slide file that
    // exists. The callback adds the controls, so a case differs from a clean show only by what it
    // puts there.
    auto one_slide = [](const std::function<void(LvpBytes&)>& controls) {
        LvpBytes b = LvpBytes::plain(1);
        b.slide(1, "A");
        controls(b);
        return b.end();
    };
    const Case cases[] = {
        {"nothing wrong",
         [&] {
             // Besides having separate areas, this show stays silent because ls is on PATH and the
             // exit gives the slide a way to end.
             return one_slide(
                 [](LvpBytes& b) { b.command(1, "ls -l", false, kLeft).exit(2, kRight); });
         },
         "", 0},
        {"a missing slide file", [] { return LvpBytes::plain(1).slide(1, "GONE").exit(1).end(); },
         "Slide 1 (GONE): the slide file GONE.SLD is missing\n", 1},
        {"a file that is no slide",
         [] { return LvpBytes::plain(1).slide(1, "TEXT").exit(1).end(); },
         "Slide 1 (TEXT): TEXT.SLD is no slide file\n", 1},
        {"compiled data that cannot be read",
         [] {
             // The slide claims data at position 999999, far past the end of this tiny compiled
             // file. A.SLD does lie in the folder, so the finding also shows that a compiled
             // presentation is judged by its own data and not by the loose file.
             LvpBytes b;
             return b.header(true).start(1).slide(1, "A", 999999).exit(1).end(true);
         },
         "Slide 1 (A): its slide data in the compiled file cannot be read\n", 1},
        {"two slides with one number",
         [] { return LvpBytes::plain(1).slide(1, "A").exit(1).slide(1, "A").exit(1).end(); },
         "Slide 1 (A): another slide has the number 1 and is the one shown\n", 1},
        {"a first slide that names no slide",
         [] { return LvpBytes::plain(5).slide(1, "A").exit(1).end(); },
         "Presentation: the first slide, 5, is no slide's number\n"
         "Slide 1 (A): cannot be reached from the first slide\n",
         1},
        {"a link to no slide",
         [&] { return one_slide([](LvpBytes& b) { b.jump(1, 7, kLeft).exit(2, kRight); }); },
         "Slide 1 (A), control 1 (Jump to Slide: INVALID): links to slide 7, which no slide has\n",
         1},
        {"a slide no link reaches",
         [] { return LvpBytes::plain(1).slide(1, "A").exit(1).slide(2, "A").exit(1).end(); },
         "Slide 2 (A): cannot be reached from the first slide\n", 1},
        {"an empty area",
         [&] { return one_slide([](LvpBytes& b) {
                   // The left edge, 6000, lies right of the right edge, 4000. The second exit is
                   // listed later, so it cannot count as covering the first.
                   b.exit(1, {6000, 0, 4000, 10000}).exit(2);
               }); },
         "Slide 1 (A), control 1 (Program Exit): its area is empty\n", 1},
        {"an area off the screen",
         [&] {
             // The area starts at 10001, one step past the bottom edge at 10000, which is the
             // nearest it can lie and still be entirely off the screen.
             return one_slide([](LvpBytes& b) { b.exit(1, {0, 10001, 10000, 12000}).exit(2); });
         },
         "Slide 1 (A), control 1 (Program Exit): its area is entirely off the screen\n", 1},
        {"an area covered by one listed before it",
         [&] { return one_slide([](LvpBytes& b) {
                   // The order matters here: the exit is listed first, so it takes every click in
                   // the small area of the jump behind it.
                   b.exit(1).jump(2, 1, {100, 100, 200, 200});
               }); },
         "Slide 1 (A), control 2 (Jump to Slide: A): its area is covered by control 1, listed "
         "before it\n",
         1},
        {"a second timed control, and a click that never comes",
         [&] {
             // Both delays are 91, printed as 5.0s (18.2 to the second, 91 / 18.2 = 5). With equal
             // delays the control listed first wins, so control 2 never fires and control 3 is
             // never clicked: one cause, two findings.
             return one_slide(
                 [](LvpBytes& b) { b.timed_jump(1, 1, 91).timed_overlay(2, 1, 91).exit(3); });
         },
         "Slide 1 (A), control 2 (5.0s delay, Overlay Slide: A): never fires: control 1 is timed "
         "too and fires first\n"
         "Slide 1 (A), control 3 (Program Exit): can never be clicked: the slide moves on by its "
         "timed control 1\n",
         1},
        {"a slide without controls", [] { return LvpBytes::plain(1).slide(1, "A").end(); },
         "Slide 1 (A): has no control: the show can only end there by Ctrl-C\n", 1},
        {"a command not on PATH",
         [&] {
             // Only the first word of the command is looked for on PATH; "now" is its argument and
             // does not appear in the warning's last part.
             return one_slide([](LvpBytes& b) {
                 b.command(1, "NOSUCHPROGRAM now", true, kLeft).exit(2, kRight);
             });
         },
         "warning: Slide 1 (A), control 1 (External Command: NOSUCHPROGRAM now, with Pause): the "
         "command NOSUCHPROGRAM is not found on PATH\n",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        // A.SLD is there for each case, so a show that needs a missing file has to name another
        // one, such as GONE.
        tools::SldBytes().header(639, 479).end().write(folder.file("A.SLD"));
        std::ofstream(folder.file("TEXT.SLD")) << "just words\n";
        c.show().write(folder.file("SHOW.LVP"));
        // The name is given in lower case and without its extension, while the file is SHOW.LVP;
        // finding it is part of the test.
        RunResult r = check(folder, {"show"});
        EXPECT_EQ(r.out, c.expected);
        EXPECT_EQ(r.status, c.status) << r.err;
    }
}

TEST(LumiCheck, TheDemoShowHasNothingWrongAndItsMapIsDot) {
    TempFolder folder;
    const std::string demo = std::string(LUMIVOX_BIN_DIR) + "/../examples/DEMO";
    RunResult r = check(folder, {demo});
    EXPECT_EQ(r.status, 0) << r.out;
    // Warnings would appear here too, so the programs the demo's commands name must be on the PATH
    // of the machine that runs the test.
    EXPECT_EQ(r.out, "");

    r = check(folder, {"--dot", demo});
    ASSERT_EQ(r.status, 0);
    std::ofstream(folder.file("show.dot")) << r.out;
    // Needs Graphviz installed. Having dot draw the map proves its syntax, which a search of the
    // text could not.
    std::string svg = command_output("dot -Tsvg " + folder.file("show.dot"));
    EXPECT_NE(svg.find("<svg"), std::string::npos) << "Graphviz reads the map";
    for (const char* slide : {"1: title", "2: menu", "3: shapes", "4: clock", "5: badge"})
        EXPECT_NE(svg.find(slide), std::string::npos) << slide;
    // Five links, and four controls that go to no slide (a command, two previous, the exit):
    // each an edge of the drawing.
    size_t edges = 0;
    // Graphviz gives each edge one group of class "edge" in the SVG, so counting that text counts
    // the edges: 5 + 4 = 9. Searching on from at + 1 keeps the same hit from being found again.
    for (size_t at = svg.find("class=\"edge\""); at != std::string::npos;
         at = svg.find("class=\"edge\"", at + 1))
        ++edges;
    EXPECT_EQ(edges, 9u);
    // Graphviz writes a hyphen in SVG text as &#45;, which is why the command's "-sr" is spelled
    // that way here.
    for (const char* node :
         {"run: echo Hello from the Lumivox demo; uname &#45;sr", "previous slide", "exit"})
        EXPECT_NE(svg.find(node), std::string::npos) << node;
}

TEST(LumiCheck, TheMapShowsProblemsInRedAndAnUnreadableShowIsStatusTwo) {
    TempFolder folder;
    tools::SldBytes().header(639, 479).end().write(folder.file("A.SLD"));
    LvpBytes::plain(1)
        .slide(1, "A")
        .jump(1, 7, kLeft)
        .exit(2, kRight)
        .end()
        .write(folder.file("SHOW.LVP"));
    // The same show without --dot would give status 1 for its broken link. With --dot, status 0
    // says only that the map was made.
    RunResult r = check(folder, {"--dot", "SHOW"});
    EXPECT_EQ(r.status, 0) << "the map is drawn, its problems in it";
    // A target without a slide becomes a node of its own, named m and the number, here m7, so it
    // cannot be mistaken for a slide's node such as s1.
    EXPECT_NE(r.out.find("m7 [label=\"no slide 7\", color=red"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("s1 -> m7 [label=\"jump\", color=red"), std::string::npos) << r.out;

    std::ofstream(folder.file("BAD.LVP")) << "not a presentation";
    // Each reason once, in one line.
    const std::pair<const char*, const char*> unreadable[] = {
        {"BAD", "lumicheck: BAD.LVP: not a presentation file\n"},
        {"NONE", "lumicheck: Can't find file: NONE.LVP\n"}};
    for (const auto& [name, line] : unreadable) {
        r = check(folder, {name});
        EXPECT_EQ(r.status, 2) << name;
        EXPECT_EQ(r.err, line);
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(check(folder, {}).status, 2) << "no name";
}

// Each simple command's program is looked for, as the shell would find it; a line that cannot
// be read with confidence gives no warning at all.
TEST(LumiCheck, CommandsAreReadAsTheShellReadsThem) {
    struct Case {
        const char* command;
        const char* not_found; // the one program warned about, or "" for none
    };
    // Assignments and redirections before a program's name are skipped, and each part of a list or
    // pipe is looked at. A loop, a variable as the program, a command substitution, an open quote
    // or a function definition silences the warning, even with nosuchprogram inside.
    const Case cases[] = {
        {"date; echo x", ""},
        {"FOO=1 date", ""},
        {"(cd /tmp && ls)", ""},
        {"nosuchprogram --x", "nosuchprogram"},
        {"ls >/dev/null 2>&1 || nosuchprogram", "nosuchprogram"},
        {"true | nosuchprogram | sort", "nosuchprogram"},
        {"A=1 B='x y' 2>/dev/null nosuchprogram", "nosuchprogram"},
        {"if true; then nosuchprogram; fi", "nosuchprogram"},
        {"echo 'a; nosuchprogram'", ""},
        {"for f in a b; do nosuchprogram; done", ""},
        {"$EDITOR notes.txt", ""},
        {"echo $(nosuchprogram)", ""},
        {"echo 'never closed", ""},
        {"show() { nosuchprogram; }; show", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        TempFolder folder;
        tools::SldBytes().header(639, 479).end().write(folder.file("A.SLD"));
        LvpBytes::plain(1)
            .slide(1, "A")
            .command(1, c.command, false, kLeft)
            .exit(2, kRight)
            .end()
            .write(folder.file("SHOW.LVP"));
        RunResult r = check(folder, {"SHOW"});
        // An empty not_found stands for a command that must pass in silence, with status 0.
        if (*c.not_found) {
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.out, std::string("warning: Slide 1 (A), control 1 (External Command: ") +
                                 c.command + "): the command " + c.not_found +
                                 " is not found on PATH\n");
        } else {
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.out, "");
        }
    }
}

// A name or command holding terminal controls (a title change, a screen clear) is printed with
// them escaped: by lumicheck's list and map, and by lumidump.
TEST(LumiCheck, ControlTextFromTheFileNeverReachesTheTerminal) {
    TempFolder folder;
    // Holds the two bytes the loop below looks for: ESC (1b), which begins both sequences, and BEL
    // (07), which ends the title.
    const std::string hostile = "\x1b]0;PWNED\x07\x1b[2J";
    tools::SldBytes().header(639, 479).end().write(folder.file("A.SLD"));
    // The text sits in a command and in a slide's name. Slide 2 has no file and no link to it, so
    // its name is bound to come up in the findings.
    LvpBytes::plain(1)
        .slide(1, "A")
        .command(1, "nosuchprogram" + hostile, false, kLeft)
        .jump(2, 7, kRight)
        .slide(2, "B" + hostile)
        .exit(1)
        .end()
        .write(folder.file("SHOW.LVP"));
    RunOptions here;
    here.cwd = folder.path();
    const RunResult runs[] = {check(folder, {"SHOW"}), check(folder, {"--dot", "SHOW"}),
                              run(program("lumidump"), {"SHOW"}, here)};
    for (const RunResult& r : runs) {
        EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find('\x07'), std::string::npos) << r.out;
        EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
        // Guards against the text being dropped instead of escaped. The backslash is left out of
        // the search, so the match does not depend on how many of them a program writes.
        EXPECT_NE(r.out.find("x1b]0;PWNED"), std::string::npos) << "shown, escaped: " << r.out;
    }
    // The semicolon inside the hostile text ends the first command as it would in a shell, so the
    // program's name stops after "]0".
    EXPECT_NE(runs[0].out.find("the command nosuchprogram\\x1b]0 is not found"), std::string::npos)
        << runs[0].out;
}
