// lumiedit loses nothing typed: Ctrl-C asks, SIGTERM, SIGHUP, a lost terminal and an ended input
// keep a recovery file that the next start offers, a save under a write limit fails and goes
// on, each save keeps NAME.BAK; headless and in a real terminal.
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "tests/support/lvp_bytes.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_snapshot.h"
#include "tests/support/tmux_session.h"
#include "tests/support/waiting.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// Leaves the opening page.
constexpr const char* kStart = "key Enter\n";
// From the bar on File: Slide, Select..., the first slide; then Slide, Delete.
constexpr const char* kDeleteFirstSlide = "key Right\nkey Enter\nkey S\nkey Enter\nkey S\nkey D\n";
// Esc at the bar starts the menu again on File; the File menu opens on Close, S is Save.
constexpr const char* kSave = "key Esc\nkey Enter\nkey S\n";
constexpr const char* kCtrlC = "key 0x2E03\n";
constexpr const char* kQuitYes = "key Esc\nkey Q\nkey Enter\n";

class UnsavedWork : public ::testing::Test {
  protected:
    void SetUp() override {
        LvpBytes::plain(1)
            .slide(1, "ONE")
            .exit(1)
            .slide(2, "TWO")
            .exit(1)
            .slide(3, "THREE")
            .exit(1)
            .end()
            .write(folder.file("SHOW.LVP"));
        original = read_bytes(folder.file("SHOW.LVP"));
        // What the presentation is once its first slide is deleted.
        LvpBytes::plain(1)
            .slide(2, "TWO")
            .exit(1)
            .slide(3, "THREE")
            .exit(1)
            .end()
            .write(folder.file("EXPECTED.LVP"));
        without_first = records("EXPECTED.LVP");
    }
    std::vector<std::string> environment(bool virtual_clock = true) {
        std::vector<std::string> env = {"LUMIVOX_DISPLAY=headless",
                                        "LUMIVOX_INPUT=" + folder.file("script.txt"),
                                        "LUMIVOX_SNAPSHOTS=" + folder.path()};
        if (virtual_clock) env.push_back("LUMIVOX_CLOCK=virtual");
        return env;
    }
    RunResult edit(const std::string& script, std::vector<std::string> more_env = {}) {
        std::ofstream(folder.file("script.txt")) << script;
        RunOptions options;
        options.env = environment();
        options.env.insert(options.env.end(), more_env.begin(), more_env.end());
        options.cwd = folder.path();
        options.timeout_seconds = 30;
        return run(program("lumiedit"), {"SHOW"}, options);
    }
    // A shell line run in the folder with the headless designer's environment.
    RunResult shell(const std::string& script, const std::string& line) {
        std::ofstream(folder.file("script.txt")) << script;
        RunOptions options;
        options.env = environment(false);
        options.cwd = folder.path();
        options.timeout_seconds = 60;
        return run("/bin/sh", {"-c", line}, options);
    }
    // The dump of a file's records, whatever its name: the recovery file has no .LVP to go by.
    std::string records(const std::string& file) {
        fs::copy_file(folder.file(file), folder.file("LISTED.LVP"),
                      fs::copy_options::overwrite_existing);
        std::string listing = dump_listing(folder.path(), "LISTED");
        fs::remove(folder.file("LISTED.LVP"));
        EXPECT_FALSE(listing.empty()) << file << " is a whole presentation";
        return listing;
    }
    bool temporaries_left() {
        for (const auto& e : fs::directory_iterator(folder.path()))
            if (e.path().filename().string().rfind(".lumivox-", 0) == 0) return true;
        return false;
    }
    bool shows(const std::string& name, const std::string& text) {
        return lines_hold(file_lines(folder.file(name + ".txt")), text);
    }
    TempFolder folder;
    std::vector<uint8_t> original;
    std::string without_first;
};

} // namespace

TEST_F(UnsavedWork, CtrlCWithChangesAsksAndWithoutEndsAtOnce) {
    struct Case {
        const char* name;
        std::string script;
        bool asked;
        bool saved;
    };
    const Case cases[] = {
        {"changes, Yes saves them",
         std::string(kDeleteFirstSlide) + kCtrlC + "snap asked\nkey Enter\n", true, true},
        {"changes, No leaves the file",
         std::string(kDeleteFirstSlide) + kCtrlC + "snap asked\nkey Down\nkey Enter\n", true,
         false},
        {"changes, a second Ctrl-C ends without saving",
         std::string(kDeleteFirstSlide) + kCtrlC + "snap asked\n" + kCtrlC, true, false},
        {"no changes: it ends at once", std::string(kCtrlC) + "snap asked\n", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_bytes(folder.file("SHOW.LVP"), original);
        for (const char* f : {"asked.txt", "after.txt", "SHOW.LV$"})
            fs::remove(folder.file(f));
        RunResult r = edit(kStart + c.script + "snap after\n");
        EXPECT_EQ(r.status, 128 + SIGINT) << r.err;
        EXPECT_EQ(fs::exists(folder.file("asked.txt")), c.asked);
        if (c.asked) {
            EXPECT_TRUE(shows("asked", "Save Changes [Y/N]?"));
        }
        EXPECT_FALSE(fs::exists(folder.file("after.txt"))) << "the designer ended";
        if (c.saved)
            EXPECT_EQ(records("SHOW.LVP"), without_first);
        else
            EXPECT_EQ(read_bytes(folder.file("SHOW.LVP")), original);
        EXPECT_FALSE(fs::exists(folder.file("SHOW.LV$"))) << "the user answered";
    }
}

TEST_F(UnsavedWork, ASignalKeepsTheChangesAndTheNextStartOffersThem) {
    struct Case {
        const char* name;
        int signal;
    };
    const Case cases[] = {{"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_bytes(folder.file("SHOW.LVP"), original);
        fs::remove(folder.file("ready.txt"));
        // Real ticks after the change keep the designer waiting until the signal comes.
        std::string script = std::string(kStart) + kDeleteFirstSlide + "snap ready\n";
        for (int i = 0; i < 400; ++i)
            script += "ticks 1\n";
        RunResult r = shell(script, program("lumiedit") +
                                        " SHOW & p=$!; i=0; while [ ! -f ready.txt ] && "
                                        "[ $i -lt 400 ]; do sleep 0.05; i=$((i+1)); done; "
                                        "kill -" +
                                        std::to_string(c.signal) + " $p; wait $p; echo status=$?");
        EXPECT_NE(r.out.find("status=" + std::to_string(128 + c.signal)), std::string::npos)
            << r.out << r.err;
        EXPECT_NE(r.err.find("SHOW.LV$"), std::string::npos) << "it says so: " << r.err;
        ASSERT_TRUE(fs::exists(folder.file("SHOW.LV$")));
        EXPECT_EQ(records("SHOW.LV$"), without_first);
        EXPECT_EQ(read_bytes(folder.file("SHOW.LVP")), original);
        EXPECT_FALSE(temporaries_left());
    }

    // No keeps the recovery file for later and opens the saved file; the next start asks again.
    RunResult r =
        edit(std::string(kStart) + "snap asked\nkey Down\nkey Enter\nsnap opened\n" + kQuitYes);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(shows("asked", "Recover unsaved changes [Y/N]?"));
    EXPECT_TRUE(shows("opened", "First Slide:       ONE "));
    EXPECT_TRUE(fs::exists(folder.file("SHOW.LV$")));
    // Yes restores them as one step to undo: the undo brings the saved file back, unchanged.
    r = edit(std::string(kStart) + "key Enter\nsnap recovered\nkey 0x1615\nsnap undone\n" +
             kQuitYes + "snap quit\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(shows("recovered", "Undo: recover unsaved changes"));
    EXPECT_TRUE(shows("recovered", "First Slide:       <None>")) << "slide 1 is deleted";
    EXPECT_TRUE(shows("undone", "First Slide:       ONE"));
    EXPECT_FALSE(fs::exists(folder.file("quit.txt"))) << "back as saved: Quit asks nothing more";
    EXPECT_EQ(read_bytes(folder.file("SHOW.LVP")), original);
    EXPECT_TRUE(fs::exists(folder.file("SHOW.LV$")));
    // Yes restores the changes, marked as changes: Save writes them and removes the file.
    r = edit(std::string(kStart) + "snap asked\nkey Enter\nkey Esc\nkey Q\nkey Enter\n"
                                   "snap quit\nkey Enter\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(shows("asked", "Recover unsaved changes [Y/N]?"));
    EXPECT_TRUE(shows("quit", "Save Changes [Y/N]?")) << "the recovered changes are changes";
    EXPECT_EQ(records("SHOW.LVP"), without_first);
    EXPECT_FALSE(fs::exists(folder.file("SHOW.LV$")));
    // Saved: nothing newer is left to offer.
    r = edit(std::string(kStart) + "snap started\n" + kQuitYes);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(shows("started", "Recover"));
}

TEST_F(UnsavedWork, InputThatEndsEndsTheRunAndKeepsOnlyChanges) {
    struct Case {
        const char* name;
        const char* script;
        bool kept;
    };
    const Case cases[] = {
        {"with changes", kDeleteFirstSlide, true},
        {"without", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(folder.file("SHOW.LV$"));
        RunResult r = edit(std::string(kStart) + c.script);
        EXPECT_EQ(r.status, 3) << r.err;
        EXPECT_EQ(fs::exists(folder.file("SHOW.LV$")), c.kept);
        if (c.kept) {
            EXPECT_EQ(records("SHOW.LV$"), without_first);
        }
        EXPECT_EQ(read_bytes(folder.file("SHOW.LVP")), original);
    }
}

TEST_F(UnsavedWork, APresentationNeverSavedIsKeptAndRecoveredUnderItsName) {
    folder.copy_examples({"title.sld"});
    RunOptions options;
    options.env = environment();
    options.cwd = folder.path();
    // File, New NEW; Slide, New: the chooser lists ..\, .\, then title.sld; then the input ends.
    std::ofstream(folder.file("script.txt"))
        << kStart << "key Enter\nkey N\ntext new\nkey Enter\nkey S\nkey N\nkey End\nkey Enter\n"
        << "snap added\n";
    RunResult r = run(program("lumiedit"), {}, options);
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_TRUE(shows("added", "Selected Slide:    title"));
    // Typed as new: the files keep the case it was typed in.
    EXPECT_FALSE(fs::exists(folder.file("new.LVP")));
    ASSERT_TRUE(fs::exists(folder.file("new.LV$")));
    std::ofstream(folder.file("script.txt")) << kStart << "snap asked\nkey Enter\n"
                                             << kSave << "key Esc\nkey Q\nkey Enter\n";
    r = run(program("lumiedit"), {"new"}, options);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(shows("asked", "Recover unsaved changes [Y/N]?"));
    EXPECT_NE(dump_listing(folder.path(), "NEW").find("Slide(1): title"), std::string::npos);
    EXPECT_FALSE(fs::exists(folder.file("new.LV$")));
}

TEST_F(UnsavedWork, ASaveUnderAWriteLimitFailsSaysWhyAndGoesOn) {
    // Slides with long names, so that the file passes a limit of ten blocks (of 512 or 1024
    // bytes, as the shell counts them) that the screen snapshots stay within.
    LvpBytes big = LvpBytes::plain(1);
    for (int k = 1; k <= 150; ++k)
        big.slide(static_cast<int16_t>(k), std::string(100, 'S') + std::to_string(k));
    big.end().write(folder.file("SHOW.LVP"));
    const std::vector<uint8_t> before = read_bytes(folder.file("SHOW.LVP"));
    ASSERT_GT(before.size(), 12000u);
    RunResult r = shell(std::string(kStart) + kDeleteFirstSlide + kSave +
                            "snap failed\nkey Enter\nsnap after\nkey Esc\nkey Q\nkey Enter\n"
                            "snap quit\nkey Down\nkey Enter\n",
                        "ulimit -f 10 && exec " + program("lumiedit") + " SHOW");
    EXPECT_EQ(r.status, 0) << "the write limit did not end the designer: " << r.err;
    EXPECT_TRUE(shows("failed", "Can't write file: SHOW.LVP: File too large"));
    EXPECT_TRUE(shows("after", "Current Settings")) << "still running";
    EXPECT_TRUE(shows("quit", "Save Changes [Y/N]?")) << "the changes are kept, not saved";
    EXPECT_EQ(read_bytes(folder.file("SHOW.LVP")), before) << "the old file, byte for byte";
    EXPECT_FALSE(temporaries_left());
}

TEST_F(UnsavedWork, EachSaveKeepsTheFileItReplacesAsBak) {
    struct Case {
        const char* name;
        std::vector<std::string> env;
        bool backup;
    };
    const Case cases[] = {
        {"by default", {}, true},
        {"LUMIVOX_BACKUP=0", {"LUMIVOX_BACKUP=0"}, false},
    };
    const std::string delete_and_save = std::string(kStart) + kDeleteFirstSlide + kSave + kQuitYes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_bytes(folder.file("SHOW.LVP"), original);
        fs::remove(folder.file("SHOW.BAK"));
        ASSERT_EQ(edit(delete_and_save, c.env).status, 0);
        const std::vector<uint8_t> first_save = read_bytes(folder.file("SHOW.LVP"));
        ASSERT_NE(first_save, original);
        ASSERT_EQ(edit(delete_and_save, c.env).status, 0);
        ASSERT_NE(read_bytes(folder.file("SHOW.LVP")), first_save) << "a second slide deleted";
        EXPECT_EQ(fs::exists(folder.file("SHOW.BAK")), c.backup);
        if (c.backup) {
            EXPECT_EQ(read_bytes(folder.file("SHOW.BAK")), first_save);
        }
    }
}

namespace {

// The designer in a terminal on SHOW in the folder, its process number in pid.txt, its exit
// status shown when it ends.
std::string in_terminal(const TempFolder& folder, const std::string& redirect = "") {
    return "cd " + folder.path() + " && LUMIVOX_DISPLAY=terminal sh -c 'echo $$ > pid.txt; exec " +
           program("lumiedit") + " SHOW" + redirect + "'; echo EXIT=$?; sleep 30";
}

// Waits until the process has ended (a zombie has); false after 10 s, and the test fails.
bool wait_for_end(int pid) {
    std::string state;
    auto ended = [&] {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string number, name;
        return !(stat >> number >> name >> state) || state == "Z";
    };
    return wait_until("end of process " + std::to_string(pid), ended,
                      [&] { return "its state is " + state + "\n"; });
}

} // namespace

TEST_F(UnsavedWork, InATerminalCtrlCAsksAndSignalsKeepTheChanges) {
    // Deletes the first slide through the menus, as a person types it.
    auto delete_first_slide = [](TmuxSession& t) {
        ASSERT_TRUE(t.wait_for_text("Welcome to the Lumivox Presentation Designer"));
        t.send_keys("Enter");
        ASSERT_TRUE(t.wait_for_text("First Slide:       ONE"));
        t.send_keys("s s Enter");
        ASSERT_TRUE(t.wait_for_text("Selected Slide:    ONE"));
        t.send_keys("s d");
        ASSERT_TRUE(t.wait_for_text("Selected Slide:    <None>"));
    };
    struct Case {
        const char* name;
        bool change;
        const char* answer; // to "Save Changes [Y/N]?", or how the designer is ended
        bool saved;
        bool kept;
    };
    const Case cases[] = {
        {"Ctrl-C with changes, Yes", true, "Enter", true, false},
        {"Ctrl-C with changes, No", true, "Down Enter", false, false},
        {"Ctrl-C without changes", false, "", false, false},
        {"SIGTERM", true, "TERM", false, true},
        {"the terminal closed", true, "HUP", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_bytes(folder.file("SHOW.LVP"), original);
        fs::remove(folder.file("SHOW.LV$"));
        fs::remove(folder.file("pid.txt"));
        TmuxSession t(in_terminal(folder), 80, 25);
        ASSERT_TRUE(t.running());
        if (c.change) {
            delete_first_slide(t);
        } else {
            ASSERT_TRUE(t.wait_for_text("Welcome to the Lumivox Presentation Designer"));
            t.send_keys("Enter");
            ASSERT_TRUE(t.wait_for_text("Current Settings"));
        }
        std::ifstream pid_file(folder.file("pid.txt"));
        int pid = 0;
        pid_file >> pid;
        ASSERT_GT(pid, 0);
        const std::string how = c.answer;
        if (how == "TERM") {
            kill(pid, SIGTERM);
            // The shell outlives a program ended by SIGTERM and says how it ended.
            ASSERT_TRUE(t.wait_for_text("EXIT=143"));
            EXPECT_EQ(t.query("#{alternate_on}"), "0\n") << "the terminal given back";
        } else if (how == "HUP") {
            t.hang_up();
        } else {
            t.send_keys("C-c");
            if (c.change) {
                ASSERT_TRUE(t.wait_for_text("Save Changes [Y/N]?"));
                t.send_keys(how);
            }
        }
        ASSERT_TRUE(wait_for_end(pid));
        if (c.saved)
            EXPECT_EQ(records("SHOW.LVP"), without_first);
        else
            EXPECT_EQ(read_bytes(folder.file("SHOW.LVP")), original);
        ASSERT_EQ(fs::exists(folder.file("SHOW.LV$")), c.kept);
        if (c.kept) {
            EXPECT_EQ(records("SHOW.LV$"), without_first);
        }
        EXPECT_FALSE(temporaries_left());
    }
}

TEST_F(UnsavedWork, InATerminalWhoseInputIsAtItsEndTheDesignerEnds) {
    // Nothing can be typed, so nothing changed: it ends, and keeps no recovery file.
    TmuxSession t(in_terminal(folder, " </dev/null"), 80, 25);
    ASSERT_TRUE(t.running());
    ASSERT_TRUE(t.wait_for_text("EXIT=3"));
    EXPECT_FALSE(fs::exists(folder.file("SHOW.LV$")));
    EXPECT_EQ(read_bytes(folder.file("SHOW.LVP")), original);
}
