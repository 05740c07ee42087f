// lumiedit as a new user on this host meets it, headless: a typed command that plays as typed,
// a failed Test that says why, the menus as they were after each graphics screen, and a show
// whose folder moves with its slides.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "tests/support/lvp_bytes.h"
#include "tests/support/picture.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_snapshot.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

constexpr const char* kStart = "key Enter\n";
constexpr const char* kQuitYes = "key Q\nkey Enter\n";

RunOptions headless(const std::string& folder, const std::string& script) {
    RunOptions options;
    options.env = {"LUMIVOX_DISPLAY=headless", "LUMIVOX_CLOCK=virtual", "LUMIVOX_INPUT=" + script,
                   "LUMIVOX_SNAPSHOTS=" + folder};
    options.cwd = folder;
    options.timeout_seconds = 30;
    return options;
}

class DesignerUser : public ::testing::Test {
  protected:
    RunResult edit(const std::vector<std::string>& args, const std::string& script,
                   const std::string& where = "") {
        const std::string cwd = where.empty() ? folder.path() : where;
        std::ofstream(folder.file("script.txt")) << script;
        return run(program("lumiedit"), args, headless(folder.path(), folder.file("script.txt")),
                   cwd);
    }
    RunResult run(const std::string& path, const std::vector<std::string>& args, RunOptions options,
                  const std::string& cwd) {
        options.cwd = cwd;
        return testing_support::run(path, args, options);
    }
    RunResult play(const std::string& cwd, const std::string& name, const std::string& script) {
        std::ofstream(folder.file("play.txt")) << script;
        return run(program("lumishow"), {name}, headless(folder.path(), folder.file("play.txt")),
                   cwd);
    }
    std::vector<std::string> rows(const std::string& name) {
        return file_lines(folder.file(name + ".txt"));
    }
    bool shows(const std::string& name, const std::string& text) {
        return lines_hold(rows(name), text);
    }
    TempFolder folder;
};

// A new show of one slide chosen as the `at`-th entry of the chooser, made the first and
// selected; then a control linked as the link menu's `kind`-th entry, with `then` for what it
// asks, and Enter on the positioning screen; then Save and Quit.
std::string one_slide_show(const std::string& name, const std::string& choose_slide, int kind,
                           const std::string& then) {
    std::string s = std::string(kStart) + "key Enter\nkey N\ntext " + name + "\nkey Enter\n";
    s += "key S\nkey N\n" + choose_slide;
    s += "key S\nkey F\nkey Enter\n";
    s += "key Esc\nkey C\nkey N\n";
    for (int i = 0; i < kind; ++i)
        s += "key Down\n";
    s += "key Enter\n" + then + "key Enter\n";
    s += "key Esc\nkey Enter\nkey S\nkey Esc\n" + std::string(kQuitYes);
    return s;
}

} // namespace

TEST_F(DesignerUser, ATypedCommandKeepsItsCaseAndPlaysAsTyped) {
    folder.copy_examples({"title.sld"});
    // ..\, .\, title.sld: End is the slide; the fourth kind is an external command.
    RunResult r = edit({}, one_slide_show("club", "key End\nkey Enter\n", 3,
                                          "text date; echo The club meets at ten\nkey Enter\n"));
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(fs::exists(folder.file("club.LVP"))) << "the file keeps the name as typed";
    // A click in the middle of the screen, where a new control's box stands.
    RunResult shown = play(folder.path(), "club", "click 319 239\n");
    EXPECT_NE(shown.out.find("The club meets at ten"), std::string::npos) << shown.out;
    EXPECT_EQ(shown.out.find("not found"), std::string::npos) << shown.out;
}

TEST_F(DesignerUser, AFailedTestSaysWhyAndTheMenusComeBack) {
    folder.copy_examples({"DEMO.LVP", "menu.sld"});
    // No title.sld: the first slide's file is missing. With a file open Up wraps to Test.
    RunResult r = edit({"DEMO"}, std::string(kStart) +
                                     "snap before\nkey Enter\nkey Up\nkey Enter\n"
                                     "snap failed\nkey Space\nsnap after\n" +
                                     kQuitYes);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(shows("failed", "Can't find slide file")) << "the reason";
    EXPECT_TRUE(shows("failed", "title.SLD")) << "with the file's name";
    EXPECT_TRUE(shows("failed", "Any key to Continue...")) << "and the prompt, together";
    EXPECT_EQ(rows("after"), rows("before")) << "the menus as they were";
}

// After each graphics screen, with the mouse driver present and the pointer moved while it was
// up: no pull-down open, the bar on the title it was on.
TEST_F(DesignerUser, TheMenusStayWhereTheyWereAfterGraphics) {
    folder.copy_examples(
        {"DEMO.LVP", "title.sld", "menu.sld", "shapes.sld", "badge.sld", "clock.sld"});
    struct Case {
        const char* name;
        const char* to_bar;   // from the bar on File, to the title the command is under
        const char* command;  // opens the pull-down and runs the command
        const char* graphics; // on the graphics screen, ending it
    };
    const Case cases[] = {
        {"Test", "", "key Enter\nkey Up\nkey Enter\n", "move 600 400\nkey Esc\n"},
        {"View", "key S\nkey S\nkey Enter\n", "key Enter\nkey V\n", "move 600 400\nkey Space\n"},
        // Control, Select runs with its pull-down open: Esc closes it before the snapshot.
        {"Position", "key S\nkey S\nkey Enter\nkey C\nkey S\nkey Enter\nkey Esc\n",
         "key Enter\nkey P\n", "move 10 10\nkey Enter\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunResult r = edit({"DEMO"}, std::string(kStart) + c.to_bar + "snap before\n" + c.command +
                                         c.graphics + "snap after\nkey Esc\n" + kQuitYes);
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(rows("before").size(), 25u);
        EXPECT_EQ(rows("after"), rows("before"));
        EXPECT_EQ(file_lines(folder.file("after.attr")), file_lines(folder.file("before.attr")));
    }
}

// Authored in a folder 150 characters deep with its slides in a subfolder, the show is moved,
// then played, compiled, made into a program, written as a web page and checked from a third
// folder.
TEST_F(DesignerUser, AShowMovedWithItsFolderStillFindsItsSlides) {
    const std::string deep = folder.file(std::string(150, 'd') + "/q1");
    fs::create_directories(deep + "/slides");
    TempFolder examples;
    examples.copy_examples({"title.sld"});
    fs::copy_file(examples.file("title.sld"), deep + "/slides/title.sld");
    // ..\, .\, slides\ (folders first); in slides ..\, .\, title.sld.
    RunResult r = edit({},
                       one_slide_show("show",
                                      "key Home\nkey Right\nkey Right\nkey Enter\n"
                                      "key End\nkey Enter\n",
                                      8, ""),
                       deep);
    ASSERT_EQ(r.status, 0) << r.err;
    RunResult dump = run(program("lumidump"), {"show"}, RunOptions{}, deep);
    EXPECT_NE(dump.out.find("Slide(1): slides\\title\n"), std::string::npos)
        << "stored from the presentation's folder, with DOS separators:\n"
        << dump.out;

    const std::string moved = folder.file("elsewhere");
    fs::rename(deep, moved);
    const std::string third = folder.file("third");
    fs::create_directories(third);
    RunResult shown = play(third, "../elsewhere/show", "snap start\n");
    EXPECT_EQ(shown.out.find("Can't find slide file"), std::string::npos) << shown.out;
    EXPECT_GT(read_picture(folder.file("start.png")).lit_count(), 1000u) << "the slide is drawn";
    struct Tool {
        const char* program;
        std::vector<std::string> args;
    };
    const Tool tools[] = {
        {"lumicomp", {"../elsewhere/show", "compiled"}},
        {"lumimake", {"../elsewhere/show", "selfrun"}},
        {"lumiweb", {"../elsewhere/show", "page"}},
        {"lumicheck", {"../elsewhere/show"}},
    };
    for (const Tool& t : tools) {
        SCOPED_TRACE(t.program);
        RunOptions quiet;
        quiet.input = "y\n";
        RunResult done = run(program(t.program), t.args, quiet, third);
        EXPECT_EQ(done.status, 0) << done.out << done.err;
        EXPECT_EQ(done.out.find("Can't"), std::string::npos) << done.out;
    }
    EXPECT_TRUE(fs::exists(third + "/compiled.LVP")) << "a command-line name, as typed";
    EXPECT_TRUE(fs::exists(third + "/page.html"));
}
