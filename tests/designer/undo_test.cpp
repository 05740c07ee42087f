// lumiedit's undo and redo, headless: one case for each kind of change, each checked by the
// saved file after undo (as before the change) and after redo (as after it).
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "tests/support/lvp_bytes.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_snapshot.h"
#include "tests/support/tmux_session.h"

using namespace testing_support;

namespace {

constexpr const char* kStart = "key Enter\n";
// Esc twice reaches the bar on File from wherever the menu rests, an open pull-down included.
constexpr const char* kSave = "key Esc\nkey Esc\nkey Enter\nkey S\n";
constexpr const char* kQuit = "key Esc\nkey Q\nkey Enter\n";
constexpr const char* kUndo = "key 0x1615\n";      // Ctrl+U
constexpr const char* kUndoByAlt = "key 0x0E00\n"; // Alt+Backspace
constexpr const char* kRedo = "key 0x1312\n";      // Ctrl+R
constexpr const char* kSlideMenu = "key Right\nkey Enter\n";

std::string downs(int n) {
    std::string keys;
    for (int i = 0; i < n; ++i)
        keys += "key Down\n";
    return keys;
}

// Slide k (1-based in list order) selected, from the bar on File.
std::string select_slide(int k) {
    return std::string(kSlideMenu) + "key S\n" + downs(k - 1) + "key Enter\n";
}

class Undo : public ::testing::Test {
  protected:
    void SetUp() override {
        folder.copy_examples({"title.sld", "menu.sld", "shapes.sld"});
        std::ofstream(folder.file("show.txt")) << "first 1\n"
                                                  "slide 1 title\n"
                                                  "jump 1 1000 1000 3000 3000 2\n"
                                                  "exit 2 5000 5000 6000 6000\n"
                                                  "slide 2 menu\n"
                                                  "slide 3 shapes\n"
                                                  "timed-jump 1 1 91\n";
        RunOptions here;
        here.cwd = folder.path();
        ASSERT_EQ(run(program("lvptext"), {"show.txt", "SHOW"}, here).status, 0);
        original = read_bytes(folder.file("SHOW.LVP"));
        original_listing = dump_listing(folder.path(), "SHOW");
        ASSERT_FALSE(original_listing.empty());
    }
    // The designer on SHOW under a script, SHOW.LVP put back as it was first.
    RunResult edit(const std::string& script) {
        RunOptions here;
        here.cwd = folder.path();
        run(program("lvptext"), {"show.txt", "SHOW"}, here);
        std::ofstream(folder.file("script.txt")) << script;
        RunOptions options;
        options.env = {"LUMIVOX_DISPLAY=headless", "LUMIVOX_CLOCK=virtual",
                       "LUMIVOX_INPUT=" + folder.file("script.txt"),
                       "LUMIVOX_SNAPSHOTS=" + folder.path()};
        options.cwd = folder.path();
        options.timeout_seconds = 30;
        return run(program("lumiedit"), {"SHOW"}, options);
    }
    bool shows(const std::string& name, const std::string& text) {
        return lines_hold(file_lines(folder.file(name + ".txt")), text);
    }
    TempFolder folder;
    // The dump leaves the areas out: the bytes hold them.
    std::vector<uint8_t> original;
    std::string original_listing;
};

} // namespace

TEST_F(Undo, EachKindOfChangeIsTakenBackAndMadeAgain) {
    struct Case {
        const char* name;
        std::string change; // from the bar on File
        const char* undo_says;
    };
    const Case cases[] = {
        {"a slide added", std::string(kSlideMenu) + "key N\nkey End\nkey Enter\n",
         "Undo: add slide 4"},
        {"a slide deleted", select_slide(3) + "key S\nkey D\n", "Undo: delete slide 3"},
        {"a slide made first", std::string(kSlideMenu) + "key F\nkey Down\nkey Enter\n",
         "Undo: make slide 2 first"},
        {"a control added",
         select_slide(2) + "key C\nkey N\n" + downs(8) + "key Enter\nkey Enter\n",
         "Undo: add control 1 on slide 2"},
        {"a control deleted", select_slide(1) + "key C\nkey S\nkey Enter\nkey D\n",
         "Undo: delete control 1 on slide 1"},
        {"a control linked anew",
         select_slide(1) + "key C\nkey S\nkey Enter\nkey L\nkey Enter\n" + downs(2) +
             "key Enter\nkey Enter\n",
         "Undo: link control 1 on slide 1"},
        {"a control positioned",
         select_slide(1) +
             "key C\nkey S\nkey Enter\nkey P\npress 128 96\nmove 228 196\nrelease 228 196\n"
             "key Enter\n",
         "Undo: position control 1 on slide 1"},
        {"a control timed anew",
         select_slide(3) + "key C\nkey S\nkey Enter\nkey L\n" + downs(6) +
             "key Enter\ntext 2\nkey Enter\nkey Enter\nkey Enter\n",
         "Undo: time control 1 on slide 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunResult r = edit(kStart + c.change + "snap changed\n" + kSave + kQuit);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(shows("changed", c.undo_says));
        const std::vector<uint8_t> changed = read_bytes(folder.file("SHOW.LVP"));
        const std::string changed_listing = dump_listing(folder.path(), "SHOW");
        ASSERT_NE(changed, original) << "the change is saved";

        r = edit(kStart + c.change + kUndo + "snap undone\n" + kSave + kQuit);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_FALSE(shows("undone", "Undo:")) << "nothing more to take back";
        EXPECT_EQ(dump_listing(folder.path(), "SHOW"), original_listing) << "undo";
        EXPECT_EQ(read_bytes(folder.file("SHOW.LVP")), original);

        r = edit(kStart + c.change + kUndoByAlt + kRedo + "snap redone\n" + kSave + kQuit);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(shows("redone", c.undo_says));
        EXPECT_EQ(dump_listing(folder.path(), "SHOW"), changed_listing) << "redo";
        EXPECT_EQ(read_bytes(folder.file("SHOW.LVP")), changed);
    }
}

TEST_F(Undo, UndoGoesBackStepByStepAndAcrossASaveMarksTheFileChanged) {
    // Two changes, saved, then both taken back: Quit asks to save, and No leaves the saved file.
    // Slide 3 (which jumps to slide 1), then slide 1.
    const std::string two =
        select_slide(3) + "key S\nkey D\nkey Esc\nkey Esc\n" + select_slide(1) + "key S\nkey D\n";
    RunResult r = edit(kStart + two + kSave + "key Esc\n" + kUndo + "snap one\n" + kUndo +
                       "snap none\n" + kQuit + "snap asked\nkey Down\nkey Enter\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(shows("one", "Undo: delete slide 3"));
    EXPECT_FALSE(shows("none", "Undo:"));
    EXPECT_TRUE(shows("none", "Selected Slide:    shapes")) << "the selection comes back too";
    EXPECT_TRUE(shows("asked", "Save Changes [Y/N]?"));
    const std::string saved = dump_listing(folder.path(), "SHOW");
    EXPECT_EQ(saved.find("Slide(1)"), std::string::npos) << "the file as saved";
    EXPECT_EQ(saved.find("Slide(3)"), std::string::npos);
    EXPECT_NE(saved.find("Slide(2)"), std::string::npos);
}

TEST_F(Undo, InATerminalCtrlUAltBackspaceAndCtrlRWork) {
    TmuxSession t("cd " + folder.path() + " && LUMIVOX_DISPLAY=terminal " + program("lumiedit") +
                      " SHOW; echo EXIT=$?; sleep 30",
                  80, 25);
    ASSERT_TRUE(t.running());
    ASSERT_TRUE(t.wait_for_text("Welcome to the Lumivox Presentation Designer"));
    t.send_keys("Enter");
    ASSERT_TRUE(t.wait_for_text("Current Settings"));
    t.send_keys("Right Enter s End Enter");
    ASSERT_TRUE(t.wait_for_text("Selected Slide:    shapes"));
    t.send_keys("s d");
    ASSERT_TRUE(t.wait_for_text("Undo: delete slide 3"));
    auto undone = [](const std::vector<std::string>& rows) {
        return !lines_hold(rows, "Undo:") && lines_hold(rows, "Selected Slide:    shapes");
    };
    t.send_keys("C-u");
    ASSERT_TRUE(t.wait_for(undone));
    t.send_keys("C-r");
    ASSERT_TRUE(t.wait_for_text("Undo: delete slide 3"));
    t.send_keys("M-BSpace");
    ASSERT_TRUE(t.wait_for(undone));
    t.send_keys("q Enter");
    ASSERT_TRUE(t.wait_for_text("EXIT=0"));
    EXPECT_EQ(read_bytes(folder.file("SHOW.LVP")), original) << "nothing to save";
}

namespace {

// The slides' numbers in the order the listing shows them.
std::vector<int> slide_numbers(const std::string& listing) {
    std::vector<int> numbers;
    for (size_t at = listing.find("Slide("); at != std::string::npos;
         at = listing.find("Slide(", at + 1))
        numbers.push_back(std::stoi(listing.substr(at + 6)));
    return numbers;
}

} // namespace

// What Slide New keeps between commands (the list's end, the numbers taken) follows every other
// change: a slide added after a delete takes the freed number at the end of the list, one added
// after an undo finds the list as put back, and steps across the 256th slide undo and redo
// like others (redone, the last slide is the one added last, of another file).
TEST_F(Undo, SlidesAddedBetweenDeletesAndUndosTakeTheRightNumbersAndPlaces) {
    {
        std::ofstream show(folder.file("show.txt"));
        show << "first 1\n";
        for (int n = 1; n <= 255; ++n)
            show << "slide " << n << " title\n";
    }
    const std::string add =
        "key Esc\nkey Esc\n" + std::string(kSlideMenu) + "key N\nkey End\nkey Enter\n";
    const std::string add_other =
        "key Esc\nkey Esc\n" + std::string(kSlideMenu) + "key N\nkey End\nkey Left\nkey Enter\n";
    const std::string remove_2 = "key Esc\nkey Esc\n" + select_slide(2) + "key S\nkey D\n";
    RunResult r =
        edit(kStart + add + add + remove_2 + add + "snap freed\n" + kUndo + kUndo + "snap back\n" +
             add + kUndo + add_other + "snap again\n" + kUndo + kRedo + kSave + kQuit);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(shows("freed", "Undo: add slide 2"));
    EXPECT_TRUE(shows("back", "Undo: add slide 257"));
    EXPECT_TRUE(shows("again", "Undo: add slide 258"));
    std::vector<int> expected;
    for (int n = 1; n <= 258; ++n)
        expected.push_back(n);
    const std::string listing = dump_listing(folder.path(), "SHOW");
    EXPECT_EQ(slide_numbers(listing), expected);
    // The slide added last is the one the history holds, not the one taken back before it.
    EXPECT_NE(listing.find("Slide(258): shapes"), std::string::npos);
}
