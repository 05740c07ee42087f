// lumiedit as a program, headless: the opening page, the menu bar and the status window, the
// availability rules seen through what can be chosen, Esc at the bar, Quit, help on F1.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

#include "tests/support/lvp_bytes.h"
#include "tests/support/picture.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_snapshot.h"
#include "tests/support/tmux_session.h"
#include "tests/support/waiting.h"

using namespace testing_support;

namespace {

class Designer : public ::testing::Test {
  protected:
    RunResult edit(const std::vector<std::string>& args, const std::string& script) {
        std::ofstream(folder.file("script.txt")) << script;
        RunOptions options;
        options.env = {"LUMIVOX_DISPLAY=headless", "LUMIVOX_CLOCK=virtual",
                       "LUMIVOX_INPUT=" + folder.file("script.txt"),
                       "LUMIVOX_SNAPSHOTS=" + folder.path()};
        options.cwd = folder.path();
        options.timeout_seconds = 30;
        return run(program("lumiedit"), args, options);
    }
    std::vector<std::string> rows(const std::string& name) {
        return file_lines(folder.file(name + ".txt"));
    }
    bool shows(const std::string& name, const std::string& text) {
        return lines_hold(rows(name), text);
    }
    TempFolder folder;
};

// Leaves the opening page, then Quit from the bar and Yes.
constexpr const char* kStart = "key Enter\n";
constexpr const char* kQuitYes = "key Q\nkey Enter\n";

} // namespace

TEST_F(Designer, StartsOnTheOpeningPageAndEndsWithItsTwoLines) {
    RunResult r = edit({}, std::string("snap opening\n") + kStart + "snap menu\n" + kQuitYes);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(shows("opening", "Welcome to the Lumivox Presentation Designer"));
    EXPECT_TRUE(shows("opening", "Start Lumivox"));
    EXPECT_EQ(rows("opening")[24].find("ESC to Return"), std::string::npos);
    std::vector<std::string> menu = rows("menu");
    ASSERT_EQ(menu.size(), 25u);
    EXPECT_NE(menu[1].find("╔════════════════ Lumivox Presentation Designer ════"),
              std::string::npos);
    EXPECT_NE(menu[2].find("║  File      Slide     Control             Settings  Quit       ║"),
              std::string::npos)
        << menu[2];
    EXPECT_NE(menu[6].find(" Current Settings "), std::string::npos);
    EXPECT_NE(menu[8].find("│ Current File:      <None>"), std::string::npos) << menu[8];
    EXPECT_NE(menu[10].find("│ Selected Slide:    <None>"), std::string::npos);
    EXPECT_NE(menu[12].find("│ Selected Control:  <None>"), std::string::npos);
    EXPECT_NE(menu[14].find("│ First Slide:       <None>"), std::string::npos);
    EXPECT_NE(menu[16].find(" F1 for Help "), std::string::npos);
    EXPECT_EQ(r.out, "\nLumivox 1.00\nLumivox Presentation Designer\n");
}

TEST_F(Designer, AFileNamedOnTheCommandLineIsOpenedAndMakesItsItemsChoosable) {
    LvpBytes b = LvpBytes::plain(9);
    b.slide(1, "TITLE").exit(1).end().write(folder.file("DEMO.LVP"));
    LvpBytes::plain(0).slide(1, "TITLE").end().write(folder.file("ZERO.LVP"));
    LvpBytes::plain(-1).slide(1, "TITLE").end().write(folder.file("NONE.LVP"));
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* letter; // an item of the File menu
        bool available;
    };
    const Case cases[] = {
        {"no file: Close cannot be chosen", {}, "C", false},
        {"no file: Test cannot be chosen", {}, "T", false},
        {"no file: New can", {}, "N", true},
        {"DEMO.TXT reads DEMO.LVP: Close can", {"demo.txt"}, "C", true},
        {"a first slide that names no slide leaves Test choosable", {"demo"}, "T", true},
        {"with a file, Open can be chosen: it closes the file first", {"demo"}, "O", true},
        {"first slide 0: Test cannot be chosen", {"zero"}, "T", false},
        {"first slide -1: Test cannot be chosen", {"none"}, "T", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An item that cannot be chosen leaves the pull-down as it was.
        std::filesystem::remove(folder.file("chosen.txt"));
        RunResult r =
            edit(c.args, std::string(kStart) + "snap status\nkey Enter\nsnap before\nkey " +
                             c.letter + "\nsnap chosen\nkey Esc\nkey Esc\nkey Esc\n" + kQuitYes);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(rows("chosen") != rows("before"), c.available);
        if (!c.args.empty() && c.args[0] != "zero" && c.args[0] != "none") {
            EXPECT_TRUE(shows("status", "Current File:      DEMO ")) << "read upper-cased";
            EXPECT_TRUE(shows("status", "First Slide:       <None>"));
        }
    }
}

TEST_F(Designer, EscAtTheBarNeverEndsAndQuitAsksFirst) {
    RunResult r = edit({}, std::string(kStart) +
                               "key Esc\nkey Esc\nkey Esc\nsnap still\n"
                               "key Q\nsnap asked\nkey Down\nkey Enter\nsnap stayed\n" +
                               kQuitYes);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(shows("still", "Current Settings"));
    EXPECT_TRUE(shows("asked", "Really quit [Y/N]?"));
    EXPECT_TRUE(shows("stayed", "Current Settings")) << "No goes back to the menu";
    EXPECT_FALSE(shows("stayed", "Really quit"));
}

TEST_F(Designer, ALongValueWrapsInTheStatusWindow) {
    const std::string name(60, 'L');
    LvpBytes::plain(1).slide(1, "S").end().write(folder.file(name + ".LVP"));
    RunResult r = edit({name}, std::string(kStart) + "snap status\n" + kQuitYes);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> s = rows("status");
    EXPECT_NE(s[8].find("Current File:      " + std::string(43, 'L') + "│"), std::string::npos)
        << s[8];
    EXPECT_NE(s[9].find("│" + std::string(17, 'L') + " "), std::string::npos) << s[9];
}

TEST_F(Designer, FOneShowsTheHelpOfWhereTheBarRests) {
    RunResult r =
        edit({}, std::string(kStart) + "key F1\nsnap help\nkey Esc\nsnap back\n" + kQuitYes);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(shows("help", "The bar at the top holds the designer's menus"));
    EXPECT_NE(rows("help")[24].find(" ESC to Return to Lumivox "), std::string::npos);
    EXPECT_TRUE(shows("back", "Current Settings"));
}

TEST_F(Designer, WithoutItsHelpFileHelpSaysSo) {
    // A copy of the program alone in a folder: its help file is not beside it.
    std::filesystem::copy_file(program("lumiedit"), folder.file("lumiedit"));
    std::ofstream(folder.file("script.txt")) << "snap missing\nkey Enter\n" << kQuitYes;
    RunOptions options;
    options.env = {"LUMIVOX_DISPLAY=headless", "LUMIVOX_INPUT=" + folder.file("script.txt"),
                   "LUMIVOX_SNAPSHOTS=" + folder.path()};
    options.cwd = folder.path();
    RunResult r = run(folder.file("lumiedit"), {}, options);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(shows("missing", "Help file not found.  Help will not be available."));
}

TEST_F(Designer, TheMenusAreDrawnInTheFreshColours) {
    RunResult r =
        edit({}, std::string(kStart) + "snap bar\nkey Enter\nsnap file\nkey Esc\n" + kQuitYes);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> bar = file_lines(folder.file("bar.attr"));
    std::vector<std::string> file = file_lines(folder.file("file.attr"));
    ASSERT_EQ(bar.size(), 25u);
    ASSERT_EQ(file.size(), 25u);
    auto at = [](const std::vector<std::string>& rows, int row, int column) {
        return rows[static_cast<size_t>(row)].substr(static_cast<size_t>(column) * 2, 2);
    };
    // The bar's window starts at column 8, its titles at inside columns 1, 11, 21, 41, 51.
    const std::string border = at(bar, 2, 8), highlight = at(bar, 2, 10);
    EXPECT_EQ(at(bar, 2, 19), highlight) << "the bar rests on File, ten columns wide";
    EXPECT_NE(border, highlight);
    const std::string disabled = at(bar, 2, 31); // the letter of "Control " (no slide)
    EXPECT_EQ(at(bar, 2, 32), disabled) << "a disabled title is wholly in one colour";
    EXPECT_EQ(at(bar, 2, 21), disabled) << "Slide, disabled too";
    const std::string bold = at(bar, 2, 53); // the t of "Settings"
    EXPECT_NE(bold, at(bar, 2, 52)) << "an enabled title's letter stands out";
    EXPECT_EQ(at(bar, 2, 61), bold) << "the Q of Quit, in the same bold colour";
    EXPECT_NE(bold, disabled);
    // In the File menu without a file: New enabled (letter bold), Close disabled (all one).
    EXPECT_EQ(at(file, 6, 11), bold) << "Open...: its letter in bold";
    EXPECT_NE(at(file, 6, 12), bold);
    EXPECT_EQ(at(file, 7, 11), disabled) << "Close: disabled, in the unselectable colour";
    EXPECT_EQ(at(file, 7, 12), disabled);

    // With a file: the Slide menu (inside from row 5, column 21) and the Settings menu (from
    // row 5, column 51), in the same colours.
    LvpBytes::plain(1).slide(1, "TITLE").end().write(folder.file("DEMO.LVP"));
    r = edit({"DEMO"}, std::string(kStart) +
                           "key Right\nkey Enter\nsnap slide\nkey Esc\nkey t\nsnap settings\n"
                           "key Esc\nkey Esc\n" +
                           kQuitYes);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> slide = file_lines(folder.file("slide.attr"));
    std::vector<std::string> settings = file_lines(folder.file("settings.attr"));
    ASSERT_EQ(slide.size(), 25u);
    ASSERT_EQ(settings.size(), 25u);
    EXPECT_EQ(at(slide, 5, 21), highlight) << "the bar starts on Select...";
    EXPECT_EQ(at(slide, 6, 21), bold) << "New...: its letter";
    EXPECT_EQ(at(slide, 7, 21), disabled) << "Delete: no slide is selected";
    EXPECT_EQ(at(slide, 8, 21), bold) << "First...";
    EXPECT_EQ(at(slide, 9, 21), disabled) << "View";
    EXPECT_EQ(at(settings, 5, 51), highlight) << "the bar starts on Adjust Colors...";
    EXPECT_EQ(at(settings, 6, 51), disabled) << "Save Settings starts disabled";
}

// The File menu opened from the bar, its items then reached by their letters.
constexpr const char* kFileMenu = "key Enter\n";

TEST_F(Designer, NewTakesATypedNameAndAsksOnlyBeforeReplacingAFile) {
    struct Case {
        const char* name;
        bool exists;
        const char* then; // after the name was entered
    };
    const Case cases[] = {
        {"no DEMO.LVP: no question", false, "snap asked\n"},
        {"DEMO.LVP exists: asked, Yes", true, "snap asked\nkey Enter\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(folder.file("DEMO.LVP"));
        if (c.exists) LvpBytes::plain(1).slide(1, "TITLE").end().write(folder.file("DEMO.LVP"));
        RunResult r =
            edit({}, std::string(kStart) + kFileMenu + "key N\ntext demo.txt\nkey Enter\n" +
                         c.then + "snap status\nkey Esc\n" + kQuitYes);
        ASSERT_EQ(r.status, 0) << r.err;
        // The name keeps the case typed; only the status window shows it in capitals.
        EXPECT_EQ(shows("asked", "OK to overwrite file: demo.LVP [Y/N]?"), c.exists);
        EXPECT_TRUE(shows("status", "Current File:      DEMO "))
            << "shown upper case, .LVP for .txt";
        EXPECT_EQ(std::filesystem::exists(folder.file("DEMO.LVP")), c.exists)
            << "nothing is written before a save";
    }
}

TEST_F(Designer, OpenWalksThroughTheChooserIntoASubfolder) {
    std::filesystem::create_directories(folder.file("sub"));
    LvpBytes::plain(2).slide(1, "ONE").slide(2, "TWO").end().write(folder.file("sub/SHOW.LVP"));
    LvpBytes::plain(1).slide(1, "TOP").end().write(folder.file("show.lvp"));
    // sub\ is the third entry of the folder (folders first) and SHOW.LVP the last in sub.
    RunResult r = edit({}, std::string(kStart) + kFileMenu +
                               "key O\nsnap top\nkey Home\nkey Right\nkey Right\nkey Enter\n"
                               "snap sub\nkey End\nkey Enter\n"
                               "snap opened\nkey Esc\n" +
                               kQuitYes);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(shows("top", " " + folder.path() + "/*.LVP "));
    EXPECT_TRUE(shows("top", "show.lvp"));
    EXPECT_TRUE(shows("sub", " " + folder.path() + "/sub/*.LVP "));
    EXPECT_TRUE(shows("opened", "Current File:      " + folder.path() + "/sub/SHOW "));
    EXPECT_TRUE(shows("opened", "First Slide:       TWO "));
}

TEST_F(Designer, SaveAsToTheOpenFilesOwnNameAsksFirst) {
    LvpBytes::plain(1).slide(1, "TITLE").exit(1).end().write(folder.file("DEMO.LVP"));
    std::filesystem::remove(folder.file("COPY.LVP"));
    RunResult r =
        edit({"DEMO"}, std::string(kStart) + kFileMenu +
                           "key A\ntext demo\nkey Enter\nsnap asked\nkey Down\nkey Enter\n"
                           // No closes the File menu; Enter opens it again.
                           "key Enter\nkey A\ntext copy.v2\nkey Enter\nsnap copied\nkey Esc\n" +
                           kQuitYes);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(shows("asked", "OK to overwrite file: demo.LVP [Y/N]?")) << "the name as typed";
    EXPECT_TRUE(shows("copied", "Current File:      COPY "));
    EXPECT_EQ(run(program("lumidump"), {folder.file("COPY")}).status, 0) << "a whole file";
}

TEST_F(Designer, ACompiledFileIsEditedOnlyWhenTheUserSaysSo) {
    // A compiled presentation of one real slide.
    folder.copy_examples({"title.sld"});
    LvpBytes::plain(1).slide(1, "title").exit(1).end().write(folder.file("PLAIN.LVP"));
    struct Case {
        const char* name;
        const char* answer;
        bool kept_open;
    };
    const Case cases[] = {
        {"No closes it again", "key Down\nkey Enter\n", false},
        {"Yes keeps it open and Save writes a plain file", "key Enter\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunOptions quiet;
        quiet.cwd = folder.path();
        std::filesystem::remove(folder.file("SHOW.LVP"));
        ASSERT_EQ(run(program("lumicomp"), {"PLAIN", "SHOW"}, quiet).status, 0);
        const std::vector<uint8_t> compiled = read_bytes(folder.file("SHOW.LVP"));
        RunResult r =
            edit({"SHOW"}, std::string("snap x\n") + kStart + "snap asked\n" + c.answer +
                               "snap status\n" + kFileMenu + "key S\nkey Esc\n" + kQuitYes);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(shows("asked", "Compiled file.  Edit anyway [Y/N]?"));
        EXPECT_EQ(shows("status", "Current File:      SHOW "), c.kept_open);
        const std::vector<uint8_t> after = read_bytes(folder.file("SHOW.LVP"));
        const std::vector<uint8_t> plain_header = LvpBytes().header(false).bytes();
        if (c.kept_open) {
            ASSERT_GE(after.size(), plain_header.size());
            EXPECT_TRUE(std::equal(plain_header.begin(), plain_header.end(), after.begin()))
                << "saved as a plain presentation";
            EXPECT_LT(after.size(), compiled.size()) << "without the slide data";
        } else {
            EXPECT_EQ(after, compiled) << "Save was not available: the file is untouched";
        }
    }
}

TEST_F(Designer, TestPlaysTheShowAndTheMenusComeBackCellForCell) {
    folder.copy_examples(
        {"DEMO.LVP", "title.sld", "menu.sld", "shapes.sld", "badge.sld", "clock.sld"});
    // With a file open the bar starts on New; Up wraps to Test. Test closes the pull-down
    // first: afterwards the bar rests on File again and no pull-down is open.
    RunResult r = edit({"DEMO"}, std::string(kStart) + "snap before\n" + kFileMenu +
                                     "key Up\nkey Enter\nsnap show\nkey Esc\n"
                                     "snap after\n" +
                                     kQuitYes);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_GT(read_picture(folder.file("show.png")).lit_count(), 10000u) << "the first slide";
    ASSERT_EQ(rows("before").size(), 25u);
    EXPECT_EQ(rows("after"), rows("before"));
    EXPECT_EQ(file_lines(folder.file("after.attr")), file_lines(folder.file("before.attr")));
}

// The whole authoring path of a show, as one script: lines of keys, each step commented.
std::string authoring_script() {
    auto down = [](int n) {
        std::string keys;
        for (int i = 0; i < n; ++i)
            keys += "key Down\n";
        return keys;
    };
    // Control New from wherever the menu rests: the link menu opens with its bar on the first
    // kind; the kind's Enter, then what it asks, then Enter on the positioning screen.
    const std::string new_control = "key Esc\nkey C\nkey N\n";
    // The chooser lists ..\, .\, badge.sld, menu.sld in its first row, shapes.sld, title.sld
    // in the second.
    auto choose = [](int at) {
        std::string keys = "key Home\n";
        for (int i = 0; i < at; ++i)
            keys += "key Right\n";
        return keys + "key Enter\n";
    };
    std::string s = kStart;
    s += kFileMenu + std::string("key N\ntext show\nkey Enter\n");
    s += "key S\nkey N\n" + choose(5); // slide 1: title
    s += "key S\nkey N\n" + choose(3); // slide 2: menu
    s += "key S\nkey N\n" + choose(4); // slide 3: shapes
    s += "key S\nkey N\n" + choose(2); // slide 4: badge
    s += "key S\nkey F\nkey Enter\n";  // the first slide: title
    s += "key S\nkey S\nkey Enter\n";  // select title
    // 1: to slide 2 (menu), the box dragged by 100, 100 from the middle of the screen.
    s += new_control + "key Enter\n" + down(1) +
         "key Enter\npress 319 239\nmove 419 339\nrelease 419 339\nkey Enter\n";
    s += new_control + down(1) + "key Enter\n" + down(2) + "key Enter\nkey Enter\n"; // 2: shapes
    s += new_control + down(2) + "key Enter\nkey Enter\n";                           // 3: previous
    s += new_control + down(3) + "key Enter\ntext dir /w\nkey Enter\nkey Enter\n";
    s += new_control + down(4) + "key Enter\ntext type readme\nkey Enter\nkey Enter\n";
    s += new_control + down(5) + "key Enter\nkey Enter\n"; // 6: the shell
    s += new_control + down(8) + "key Enter\nkey Enter\n"; // 7: program exit
    // Slide 2 is jumped to: deleted after the warning, then menu added again as number 2, at
    // the end of the list (title, shapes, badge, menu).
    s += "key Esc\nkey S\nkey S\nkey Down\nkey Enter\nkey S\nkey D\nsnap warned\nkey Enter\n";
    s += "key S\nkey N\n" + choose(3) + "snap readded\n";
    // On shapes a timed link back to title; Esc in its slide list shows it again.
    s += "key Esc\nkey S\nkey S\nkey Down\nkey Enter\n";
    s += new_control + down(6) + "key Enter\ntext 5\nkey Enter\nkey Esc\nsnap again\n" +
         "key Enter\nkey Enter\n";
    // On badge a timed overlay of title, 2.5 seconds.
    s += "key Esc\nkey S\nkey S\nkey Down\nkey Down\nkey Enter\n";
    s += new_control + down(7) + "key Enter\ntext 2.5\nkey Enter\nkey Enter\n";
    s += "key Esc\n" + std::string(kFileMenu) + "key S\nkey Esc\n" + kQuitYes;
    return s;
}

TEST_F(Designer, AWholeShowIsAuthoredSavedAndPlayed) {
    folder.copy_examples({"title.sld", "menu.sld", "shapes.sld", "badge.sld"});
    RunResult r = edit({}, authoring_script());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(shows("warned", "Slide is jumped to.  Delete anyway [Y/N]?"));
    EXPECT_TRUE(shows("readded", "Selected Slide:    menu "));
    EXPECT_TRUE(shows("again", "Select Slide..."));

    EXPECT_EQ(dump_listing(folder.path(), "SHOW"), "Lumivox Presentation Dump\n\n"
                                                   "Listing file: SHOW.LVP\n\n"
                                                   "First Slide: 1\n\n"
                                                   "Slide(1): title\n"
                                                   " (1)Jump to Slide: (2)\n"
                                                   " (2)Overlay Slide: (3)\n"
                                                   " (3)Jump to Previous Slide\n"
                                                   " (4)External Command: dir /w\n"
                                                   " (5)External Command: type readme, with Pause\n"
                                                   " (6)Dos Shell\n"
                                                   " (7)Program Exit\n"
                                                   "Slide(3): shapes\n"
                                                   " (1)5.0s delay, Jump to Slide: (1)\n"
                                                   "Slide(4): badge\n"
                                                   " (1)2.5s delay, Overlay Slide: (1)\n"
                                                   "Slide(2): menu\n\n"
                                                   "Approximate core: N.\n\n"
                                                   "Lumivox 1.00\n");

    // Played: a click in the dragged box (387, 315 - 451, 363) reaches menu, drawn as sldraw
    // draws it.
    std::ofstream(folder.file("play.txt")) << "snap start\nclick 419 339\nsnap jumped\n";
    RunOptions play;
    play.cwd = folder.path();
    play.env = {"LUMIVOX_DISPLAY=headless", "LUMIVOX_CLOCK=virtual",
                "LUMIVOX_INPUT=" + folder.file("play.txt"), "LUMIVOX_SNAPSHOTS=" + folder.path()};
    run(program("lumishow"), {"SHOW"}, play);
    ASSERT_EQ(run(program("sldraw"), {folder.file("menu.sld"), folder.file("menu.png")}).status, 0);
    Picture shown = read_picture(folder.file("jumped.png"));
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.rgb, read_picture(folder.file("menu.png")).rgb);
}

namespace {

// True when no pull-down hangs below the menu bar: the row under the bar's window is empty.
bool no_pull_down(const std::vector<std::string>& rows) {
    for (size_t r = 0; r + 2 < rows.size(); ++r)
        if (rows[r].find("║  File") != std::string::npos)
            return rows[r + 2].find_first_not_of(' ') == std::string::npos;
    return false;
}

// The file's inode number, 0 when there is none: a save puts a new file in the old one's place.
ino_t inode(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Waits until a file other than the one that had the inode stands at the path: it was saved.
bool saved_again(const std::string& path, ino_t before) {
    return wait_until(
        "save of " + path, [&] { return inode(path) != 0 && inode(path) != before; },
        [&] { return path + " is still the file it was\n"; });
}

} // namespace

TEST(DesignerTerminal, OpensMenusByKeyAndMouseShowsHelpAndQuitsCleanly) {
    TempFolder folder;
    LvpBytes::plain(1).slide(1, "TITLE").exit(1).end().write(folder.file("DEMO.LVP"));
    TmuxSession t("cd " + folder.path() + " && stty -a > before.stty; LUMIVOX_DISPLAY=terminal " +
                      program("lumiedit") +
                      " DEMO; echo EXIT=$? > exit.txt; stty -a > after.stty; " + "sleep 30",
                  80, 25);
    ASSERT_TRUE(t.running());
    ASSERT_TRUE(t.wait_for_text("Welcome to the Lumivox Presentation Designer"));
    t.send_keys("Enter");
    ASSERT_TRUE(t.wait_for_text("Current Settings"));
    t.send_keys("Enter");
    ASSERT_TRUE(t.wait_for_text("Save As..."));
    t.send_keys("Escape");
    ASSERT_TRUE(t.wait_for([](const auto& rows) {
        for (const std::string& r : rows)
            if (r.find("Save As...") != std::string::npos) return false;
        return true;
    }));
    // "Slide   " on the bar, clicked as a terminal mouse report.
    t.click(21, 2);
    ASSERT_TRUE(t.wait_for_text("Select..."));
    // F1 follows once the Esc has been taken on its own: the two at once are Alt and F1.
    t.send_keys("Escape");
    ASSERT_TRUE(t.wait_for(no_pull_down));
    t.send_keys("F1");
    ASSERT_TRUE(t.wait_for_text("ESC to Return to Lumivox"));
    t.send_keys("Escape");
    ASSERT_TRUE(t.wait_for_text("Current Settings"));
    t.send_keys("q");
    ASSERT_TRUE(t.wait_for_text("Really quit [Y/N]?"));
    t.send_keys("Enter");
    // The shell writes the modes after the designer has ended.
    ASSERT_TRUE(wait_for_file(folder.file("after.stty")));
    std::ifstream status(folder.file("exit.txt"));
    std::string line;
    std::getline(status, line);
    EXPECT_EQ(line, "EXIT=0");
    std::ifstream before(folder.file("before.stty")), after(folder.file("after.stty"));
    std::stringstream b, a;
    b << before.rdbuf();
    a << after.rdbuf();
    EXPECT_FALSE(b.str().empty());
    EXPECT_EQ(a.str(), b.str());
    EXPECT_EQ(t.query("#{alternate_on}"), "0\n");
}

namespace {

bool has_braille(const std::vector<std::string>& rows) {
    for (const std::string& r : rows)
        for (const std::string& c : characters(r))
            if (c.size() == 3 && static_cast<unsigned char>(c[0]) == 0xE2 &&
                (static_cast<unsigned char>(c[1]) & 0xFC) == 0xA0)
                return true;
    return false;
}

} // namespace

// A person at a real terminal: keys, a click in the file chooser, a slide viewed in braille and
// a control area dragged with the mouse on the positioning screen; then the file opened again
// with a click.
TEST(DesignerTerminal, AShowIsAuthoredWithKeysClicksAndADrag) {
    TempFolder folder;
    folder.copy_examples({"title.sld", "menu.sld"});
    TmuxSession t("cd " + folder.path() + " && LUMIVOX_DISPLAY=terminal " + program("lumiedit") +
                      "; echo EXIT=$?; sleep 30",
                  80, 25);
    ASSERT_TRUE(t.running());
    // The keys of a menu go to the bar once no pull-down is seen below it. An Esc is not sent
    // to make sure: at the bar nothing would show that it was taken, and a letter that came
    // with it would be the terminal's Alt and that letter.
    ASSERT_TRUE(t.wait_for_text("Welcome to the Lumivox Presentation Designer"));
    t.send_keys("Enter");
    ASSERT_TRUE(t.wait_for_text("Current Settings"));
    t.send_keys("Enter n");
    ASSERT_TRUE(t.wait_for_text("File Name?"));
    t.send_keys("show Enter");
    ASSERT_TRUE(t.wait_for_text("Current File:      SHOW"));

    // Slide 1 chosen with a click in the chooser, slide 2 with the keyboard.
    t.send_keys("s n");
    ASSERT_TRUE(t.wait_for_text("/*.SLD"));
    int column = 0, row = 0;
    ASSERT_TRUE(t.find("title.sld", column, row));
    t.click(column + 2, row);
    ASSERT_TRUE(t.wait_for_text("Selected Slide:    title"));
    t.send_keys("s n");
    ASSERT_TRUE(t.wait_for_text("menu.sld"));
    t.send_keys("Home Right Right Enter");
    ASSERT_TRUE(t.wait_for_text("Selected Slide:    menu"));
    t.send_keys("s f Enter");
    ASSERT_TRUE(t.wait_for_text("First Slide:       title"));
    t.send_keys("s s Enter");
    ASSERT_TRUE(t.wait_for_text("Selected Slide:    title"));

    // View: the slide in braille, any key, the menus as they were.
    const std::vector<std::string> menus = t.capture();
    t.send_keys("s v");
    ASSERT_TRUE(t.wait_for(has_braille));
    t.send_keys("Space");
    ASSERT_TRUE(t.wait_for([](const auto& rows) { return !has_braille(rows); }));
    ASSERT_TRUE(t.wait_for([&](const auto& rows) { return rows == menus; }))
        << "the menus come back as they were";

    // A jump to menu; its box dragged from the middle of the picture down and to the right.
    ASSERT_TRUE(t.wait_for(no_pull_down));
    t.send_keys("c n");
    ASSERT_TRUE(t.wait_for_text("Link to Another Slide..."));
    t.send_keys("Enter");
    ASSERT_TRUE(t.wait_for_text("Select Slide..."));
    t.send_keys("Down Enter");
    ASSERT_TRUE(t.wait_for(has_braille));
    // Enter waits until the box is seen at its new place: a key that came in with the drag
    // would be taken first. The picture is whole when two looks a little apart agree.
    std::vector<std::string> before_drag = t.capture();
    ASSERT_TRUE(t.wait_for([&](const auto& rows) {
        bool settled = rows == before_drag;
        before_drag = rows;
        return settled;
    }));
    t.drag(40, 12, 48, 16);
    ASSERT_TRUE(t.wait_for([&](const auto& rows) { return rows != before_drag; }));
    t.send_keys("Enter");
    ASSERT_TRUE(t.wait_for_text("Selected Control:  Jump to Slide: menu"));
    ASSERT_TRUE(t.wait_for(no_pull_down));
    t.send_keys("f s");
    ASSERT_TRUE(wait_for_file(folder.file("show.LVP")));
    ASSERT_TRUE(t.wait_for(no_pull_down));
    t.send_keys("f c");
    ASSERT_TRUE(t.wait_for_text("Current File:      <None>"));

    // Open again, the file clicked in the chooser.
    ASSERT_TRUE(t.wait_for(no_pull_down));
    t.send_keys("f o");
    ASSERT_TRUE(t.wait_for_text("/*.LVP"));
    // Typed as show, saved under that name.
    ASSERT_TRUE(t.find("show.LVP", column, row));
    t.click(column + 1, row);
    ASSERT_TRUE(t.wait_for_text("Current File:      " + folder.path().substr(0, 30)));
    ASSERT_TRUE(t.wait_for(no_pull_down));
    t.send_keys("q Enter");
    ASSERT_TRUE(t.wait_for_text("EXIT=0"));

    EXPECT_EQ(dump_listing(folder.path(), "SHOW"), "Lumivox Presentation Dump\n\n"
                                                   "Listing file: SHOW.LVP\n\n"
                                                   "First Slide: 1\n\n"
                                                   "Slide(1): title\n"
                                                   " (1)Jump to Slide: (2)\n"
                                                   "Slide(2): menu\n\n"
                                                   "Approximate core: N.\n\n"
                                                   "Lumivox 1.00\n");
    // The drag moved the area right and down from where a new control starts (4500, 4500).
    std::vector<uint8_t> bytes = read_bytes(folder.file("show.LVP"));
    const uint8_t jump[] = {0xC3, 0x01, 0x00};
    auto at = std::search(bytes.begin(), bytes.end(), std::begin(jump), std::end(jump));
    ASSERT_NE(at, bytes.end());
    auto word = [&](int k) {
        auto p = at + 3 + 2 * k;
        return static_cast<int16_t>(p[0] | p[1] << 8);
    };
    EXPECT_GT(word(0), 5000) << "x1";
    EXPECT_GT(word(1), 5000) << "y1";
    // The same width in pixels; in units each end is truncated apart, so one either way.
    EXPECT_NEAR(word(2) - word(0), 5492 - 4491, 1) << "the same width";
}

// The size most terminals open with: the screen's top row is left out, every other row is seen.
TEST(DesignerTerminal, StartsOpensSavesAndQuitsInAnEightyByTwentyFourTerminal) {
    TempFolder folder;
    LvpBytes::plain(1).slide(1, "TITLE").exit(1).end().write(folder.file("DEMO.LVP"));
    TmuxSession t("cd " + folder.path() + " && LUMIVOX_DISPLAY=terminal " + program("lumiedit") +
                      " DEMO; echo EXIT=$?; sleep 30",
                  80, 24);
    ASSERT_TRUE(t.running());
    ASSERT_TRUE(t.wait_for_text("Welcome to the Lumivox Presentation Designer"));
    t.send_keys("Enter");
    ASSERT_TRUE(t.wait_for_text("Current File:      DEMO"));
    std::vector<std::string> rows = t.capture();
    ASSERT_EQ(rows.size(), 24u);
    // The bar's window (screen rows 1-3) at the top, the status window's footer still seen.
    EXPECT_NE(rows[0].find("Lumivox Presentation Designer"), std::string::npos) << rows[0];
    EXPECT_NE(rows[15].find(" F1 for Help "), std::string::npos) << rows[15];
    // A click is read where it is seen: Slide on the bar, one row up from the screen's.
    t.click(21, 1);
    ASSERT_TRUE(t.wait_for_text("Select..."));
    t.send_keys("Escape");
    ASSERT_TRUE(t.wait_for(no_pull_down));
    t.send_keys("f");
    ASSERT_TRUE(t.wait_for_text("Save As..."));
    const ino_t unsaved = inode(folder.file("DEMO.LVP"));
    t.send_keys("s");
    ASSERT_TRUE(saved_again(folder.file("DEMO.LVP"), unsaved));
    t.send_keys("q");
    ASSERT_TRUE(t.wait_for_text("Really quit [Y/N]?"));
    t.send_keys("y");
    ASSERT_TRUE(t.wait_for_text("EXIT=0"));
    EXPECT_EQ(run(program("lumidump"), {folder.file("DEMO")}).status, 0) << "saved whole";
}

// Test hands the terminal to a command as the player does: its output and the pause prompt on
// the terminal's own screen, then the designer's screen as it was, cell for cell.
TEST(DesignerTerminal, TestHandsTheTerminalToACommandAndGetsItsScreenBack) {
    TempFolder folder;
    folder.copy_examples({"title.sld"});
    LvpBytes b = LvpBytes::plain(1);
    b.slide(1, "title").command(1, "echo from-the-command", true, {0, 0, 10000, 10000}).end();
    b.write(folder.file("CMD.LVP"));
    TmuxSession t("cd " + folder.path() + " && LUMIVOX_DISPLAY=terminal " + program("lumiedit") +
                      " CMD; echo EXIT=$?; sleep 30",
                  80, 25);
    ASSERT_TRUE(t.running());
    ASSERT_TRUE(t.wait_for_text("Welcome to the Lumivox Presentation Designer"));
    t.send_keys("Enter");
    ASSERT_TRUE(t.wait_for_text("Current File:      CMD"));
    const std::vector<std::string> before = t.capture();
    t.send_keys("f t");
    ASSERT_TRUE(t.wait_for(has_braille));
    t.click(40, 12);
    ASSERT_TRUE(t.wait_for([](const auto& rows) {
        return lines_hold(rows, "from-the-command") &&
               lines_hold(rows, "Strike a key to continue...");
    })) << "the command's output and its prompt together";
    EXPECT_FALSE(lines_hold(t.capture(), "Current Settings")) << "on the terminal's own screen";
    t.send_keys("x");
    ASSERT_TRUE(t.wait_for(has_braille)) << "the show again";
    t.send_keys("Escape");
    // The menus back show that the Esc was taken on its own: q may follow.
    EXPECT_TRUE(t.wait_for([&](const auto& rows) { return rows == before; }))
        << "the menus as they were: no pull-down open, the bar on File";
    t.send_keys("q y");
    EXPECT_TRUE(t.wait_for_text("EXIT=0"));
}

// Positioning from the keyboard in a terminal that sends mouse reports: the keys move and size
// the box, its corners stand on the screen as text, and so does the help of F1.
TEST(DesignerTerminal, PositioningFromTheKeyboardWithTheMouseOn) {
    TempFolder folder;
    folder.copy_examples({"title.sld"});
    LvpBytes b = LvpBytes::plain(1);
    b.slide(1, "title").exit(1, {4500, 4500, 5500, 5500}).end();
    b.write(folder.file("KEYS.LVP"));
    TmuxSession t("cd " + folder.path() + " && LUMIVOX_DISPLAY=terminal " + program("lumiedit") +
                      " KEYS; echo EXIT=$?; sleep 30",
                  80, 25);
    ASSERT_TRUE(t.running());
    // The keys of a menu go to the bar once no pull-down is seen below it; no Esc is sent to
    // make sure, since at the bar nothing would show that it was taken.
    ASSERT_TRUE(t.wait_for_text("Welcome to the Lumivox Presentation Designer"));
    t.send_keys("Enter");
    ASSERT_TRUE(t.wait_for_text("Current File:      KEYS"));
    t.send_keys("s s Enter");
    ASSERT_TRUE(t.wait_for_text("Selected Slide:    title"));
    t.send_keys("c s Enter");
    ASSERT_TRUE(t.wait_for_text("Selected Control:  Program Exit"));
    // The Control menu stays open after Select: Esc closes it, and Enter follows once it is
    // seen closed, since the two at once would be the terminal's Alt and Enter.
    ASSERT_TRUE(t.wait_for([](const auto& rows) { return !no_pull_down(rows); }));
    t.send_keys("Escape");
    ASSERT_TRUE(t.wait_for(no_pull_down));
    t.send_keys("Enter p");
    // The area 4500, 4500 - 5500, 5500 is the box 287, 215 - 351, 263 on 640 x 480; the line
    // shows what Enter stores, the area itself while the box stays.
    ASSERT_TRUE(t.wait_for_text("4500,4500 - 5500,5500")) << "the corners as text";
    t.send_keys("F1");
    EXPECT_TRUE(t.wait_for_text("You are positioning a control area on a")) << "readable help";
    EXPECT_TRUE(t.wait_for_text("Ins key as the left mouse button."));
    t.send_keys("Space");
    ASSERT_TRUE(t.wait_for([](const auto& rows) {
        return !lines_hold(rows, "You are positioning") && lines_hold(rows, "4500,4500");
    }));
    // Left moves the box 13 pixels, Ins turns to sizing, Down lowers its bottom edge; the top,
    // never moved, keeps its value.
    t.send_keys("Left");
    ASSERT_TRUE(t.wait_for_text("4287,4500 - 5289,5500"));
    t.send_keys("IC Down");
    ASSERT_TRUE(t.wait_for_text("4287,4500 - 5289,5762"));
    t.send_keys("Enter");
    ASSERT_TRUE(t.wait_for_text("Current Settings"));
    ASSERT_TRUE(t.wait_for(no_pull_down));
    const ino_t unsaved = inode(folder.file("KEYS.LVP"));
    t.send_keys("f s");
    ASSERT_TRUE(saved_again(folder.file("KEYS.LVP"), unsaved));
    t.send_keys("q y");
    ASSERT_TRUE(t.wait_for_text("EXIT=0"));
    std::vector<uint8_t> bytes = read_bytes(folder.file("KEYS.LVP"));
    const uint8_t exit_control[] = {0xC7, 0x01, 0x00};
    auto at =
        std::search(bytes.begin(), bytes.end(), std::begin(exit_control), std::end(exit_control));
    ASSERT_NE(at, bytes.end());
    auto word = [&](int k) {
        auto p = at + 3 + 2 * k;
        return static_cast<int16_t>(p[0] | p[1] << 8);
    };
    EXPECT_EQ(word(0), 4287);
    EXPECT_EQ(word(1), 4500);
    EXPECT_EQ(word(2), 5289);
    EXPECT_EQ(word(3), 5762);
}

// A command typed at a real terminal keeps its case, and the saved show runs it as typed.
TEST(DesignerTerminal, ATypedCommandIsSavedAsTypedAndPlays) {
    TempFolder folder;
    folder.copy_examples({"title.sld"});
    LvpBytes b = LvpBytes::plain(1);
    b.slide(1, "title").end();
    b.write(folder.file("CLUB.LVP"));
    TmuxSession t("cd " + folder.path() + " && LUMIVOX_DISPLAY=terminal " + program("lumiedit") +
                      " CLUB; echo EXIT=$?; sleep 30",
                  80, 25);
    ASSERT_TRUE(t.running());
    // The keys of a menu go to the bar once no pull-down is seen below it; no Esc is sent to
    // make sure, since at the bar nothing would show that it was taken.
    ASSERT_TRUE(t.wait_for_text("Welcome to the Lumivox Presentation Designer"));
    t.send_keys("Enter");
    ASSERT_TRUE(t.wait_for_text("Current File:      CLUB"));
    t.send_keys("s s Enter");
    ASSERT_TRUE(t.wait_for_text("Selected Slide:    title"));
    t.send_keys("c n");
    ASSERT_TRUE(t.wait_for_text("Link to an External Command..."));
    t.send_keys("Down Down Down Enter");
    ASSERT_TRUE(t.wait_for_text("External Command:"));
    t.send_keys("-l 'date; echo The club meets at ten'");
    ASSERT_TRUE(t.wait_for_text("date; echo The club meets at ten"));
    t.send_keys("Enter");
    ASSERT_TRUE(t.wait_for(has_braille));
    t.send_keys("Enter");
    // The status window carries the rest of the line on to the next row.
    ASSERT_TRUE(t.wait_for_text("External Command: date; echo The club meets"));
    ASSERT_TRUE(t.wait_for(no_pull_down));
    const ino_t unsaved = inode(folder.file("CLUB.LVP"));
    t.send_keys("f s");
    ASSERT_TRUE(saved_again(folder.file("CLUB.LVP"), unsaved));
    t.send_keys("q y");
    ASSERT_TRUE(t.wait_for_text("EXIT=0"));
    std::ofstream(folder.file("play.txt")) << "click 319 239\n";
    RunOptions play;
    play.cwd = folder.path();
    play.env = {"LUMIVOX_DISPLAY=headless", "LUMIVOX_CLOCK=virtual",
                "LUMIVOX_INPUT=" + folder.file("play.txt")};
    RunResult shown = run(program("lumishow"), {"CLUB"}, play);
    EXPECT_NE(shown.out.find("The club meets at ten"), std::string::npos) << shown.out;
    EXPECT_EQ(shown.out.find("not found"), std::string::npos) << shown.out;
}

// A larger terminal shows the 80 x 25 screen in its middle, and reads clicks there.
TEST(DesignerTerminal, ALargerTerminalShowsTheScreenInItsMiddle) {
    TempFolder folder;
    LvpBytes::plain(1).slide(1, "TITLE").exit(1).end().write(folder.file("DEMO.LVP"));
    TmuxSession t("cd " + folder.path() + " && LUMIVOX_DISPLAY=terminal " + program("lumiedit") +
                      " DEMO; echo EXIT=$?; sleep 30",
                  100, 31);
    ASSERT_TRUE(t.running());
    ASSERT_TRUE(t.wait_for_text("Welcome to the Lumivox Presentation Designer"));
    t.send_keys("Enter");
    ASSERT_TRUE(t.wait_for_text("Current File:      DEMO"));
    // Ten columns and three rows in: the bar's window from screen row 1, column 8.
    int column = 0, row = 0;
    ASSERT_TRUE(t.find("╔═", column, row));
    EXPECT_EQ(column, 18);
    EXPECT_EQ(row, 4);
    t.click(10 + 21, 3 + 2);
    ASSERT_TRUE(t.wait_for_text("Select...")) << "Slide, clicked where it is seen";
    t.send_keys("Escape");
    ASSERT_TRUE(t.wait_for(no_pull_down));
    t.send_keys("q y");
    EXPECT_TRUE(t.wait_for_text("EXIT=0"));
}

// Test on a terminal gives the screen to the show and takes it back cell for cell: every
// character with its colours, the background of the rows the designer fills included.
TEST(DesignerTerminal, TestGivesTheScreenBackCellForCellWithItsColours) {
    TempFolder folder;
    folder.copy_examples({"title.sld"});
    LvpBytes b = LvpBytes::plain(1);
    b.slide(1, "title").exit(1).end();
    b.write(folder.file("PLAIN.LVP"));
    TmuxSession t("cd " + folder.path() + " && LUMIVOX_DISPLAY=terminal " + program("lumiedit") +
                      " PLAIN; echo EXIT=$?; sleep 30",
                  80, 25);
    ASSERT_TRUE(t.running());
    ASSERT_TRUE(t.wait_for_text("Welcome to the Lumivox Presentation Designer"));
    t.send_keys("Enter");
    ASSERT_TRUE(t.wait_for_text("Current File:      PLAIN"));
    const std::vector<std::string> text = t.capture(), cells = t.capture_cells();
    t.send_keys("f t");
    ASSERT_TRUE(t.wait_for(has_braille));
    t.send_keys("Escape");
    ASSERT_TRUE(t.wait_for([&](const auto& rows) { return rows == text; }));
    const std::vector<std::string> back = t.capture_cells();
    ASSERT_EQ(back.size(), cells.size());
    for (size_t row = 0; row < cells.size(); ++row)
        EXPECT_EQ(back[row], cells[row]) << "row " << row;
    t.send_keys("q y");
    EXPECT_TRUE(t.wait_for_text("EXIT=0"));
}

// With a screen of its own the designer views and positions on that screen: the area dragged
// there is where lumishow on the same screen hits it.
TEST_F(Designer, AnAreaPositionedOnAScreenOfAnySizeIsHitThereInTheShow) {
    folder.copy_examples({"title.sld"});
    std::string s = kStart;
    s += kFileMenu + std::string("key N\ntext show\nkey Enter\n");
    s += "key S\nkey N\nkey Home\nkey Right\nkey Right\nkey Enter\n"; // slide 1: title
    s += "key S\nkey F\nkey Enter\nkey S\nkey S\nkey Enter\n";        // first, and selected
    // A Program Exit whose box is dragged by 60, 40 from the middle of the screen.
    s += "key Esc\nkey C\nkey N\n" + std::string(8, '\0') + "key Enter\nsnap placing\n" +
         "press 159 89\nmove 219 129\nrelease 219 129\nkey Enter\n";
    s += "key Esc\n" + std::string(kFileMenu) + "key S\nkey Esc\n" + kQuitYes;
    // The eight Downs to the last kind.
    std::string keys;
    for (char c : s)
        keys += c ? std::string(1, c) : std::string("key Down\n");
    RunResult r = edit({"--screen=320x180"}, keys);
    ASSERT_EQ(r.status, 0) << r.err;
    Picture placing = read_picture(folder.file("placing.png"));
    EXPECT_EQ(placing.width, 320);
    EXPECT_EQ(placing.height, 180);

    // Where the box was is missed now; where it went ends the show.
    std::ofstream(folder.file("play.txt")) << "click 159 89\nsnap missed\nclick 219 129\n";
    RunOptions play;
    play.cwd = folder.path();
    play.env = {"LUMIVOX_DISPLAY=headless", "LUMIVOX_CLOCK=virtual",
                "LUMIVOX_INPUT=" + folder.file("play.txt"), "LUMIVOX_SNAPSHOTS=" + folder.path()};
    RunResult shown = run(program("lumishow"), {"--screen=320x180", "SHOW"}, play);
    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_FALSE(read_picture(folder.file("missed.png")).empty()) << "the old place missed";
}
