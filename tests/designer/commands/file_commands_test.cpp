// The file commands in the designer's own process, where a test can change the presentation
// as the slide and control commands do: Close and Quit with changes, Test of unsaved changes,
// and a save that fails.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/error_report.h"
#include "core/presentation.h"
#include "core/presentation_reader.h"
#include "core/presentation_writer.h"
#include "designer/commands/file_commands.h"
#include "designer/designer_frame.h"
#include "designer/designer_state.h"
#include "designer/widgets/boxes.h"
#include "platform/backends/headless_host.h"
#include "platform/textui/cell_screen.h"
#include "platform/textui/text_kit.h"
#include "platform/textui/windows.h"
#include "tests/support/program_runner.h"
#include "tests/support/show_fixture.h"
#include "tests/support/text_snapshot.h"

using namespace testing_support;
namespace fs = std::filesystem;
namespace ui = platform::textui;

namespace {

// The tests open SHOW under a script, change it in memory through change_the_jump() and run a file
// command. They then compare three things that must agree: the bytes on disk, the modified mark
// and the snapshots of what was asked.
class FileCommands : public ::testing::Test {
  protected:
    // Each slide carries its own marker, so a picture tells which slide was showing. The jump
    // covers the left half only, which leaves the right half for the exit.
    void SetUp() override {
        setenv("LUMIVOX_SNAPSHOTS", folder.path().c_str(), 1);
        // Slide 1 jumps to slide 2 from its left half; slide 3 is there to be jumped to.
        for (int k = 1; k <= 3; ++k)
            write_slide("S" + std::to_string(k) + ".sld", k);
        LvpBytes::plain(1)
            .slide(1, "S1")
            .jump(1, 2, kLeftHalf)
            .exit(2, kRightHalf)
            .slide(2, "S2")
            .exit(1)
            .slide(3, "S3")
            .exit(1)
            .end()
            .write(folder.file("SHOW.LVP"));
        // Kept both to restore the file between cases and to tell whether a command wrote to it.
        original = read_bytes(folder.file("SHOW.LVP"));
    }
    // State and text kit belong to the process and not to the fixture, so they are reset even
    // after a test that stopped early.
    void TearDown() override {
        designer::reset_state();
        ui::text_kit_end();
        unsetenv("LUMIVOX_SNAPSHOTS");
    }

    // The designer's screen with SHOW open, under a script.
    void open_show(const std::string& script) {
        // The host goes in before the text kit starts on it, and the state is cleared before the
        // open, so the modified mark of an earlier case is not carried over.
        platform::backends::install_headless_host(script);
        ASSERT_TRUE(ui::text_kit_init());
        ui::clear_screen(0x07);
        designer::reset_state();
        designer::open_presentation(folder.file("SHOW"));
        // The current file is kept as a path without its extension. The check ends only this
        // helper, not the test that called it.
        ASSERT_EQ(designer::state().current_file, folder.file("SHOW"));
    }
    // What a control command would do: slide 1's jump now goes to slide 3.
    void change_the_jump() {
        // Writing the target directly marks nothing, so modified is set by hand; without it Close
        // and Quit would have nothing to ask about.
        designer::state().presentation.slides->controls->target = 3;
        designer::state().modified = true;
    }
    std::vector<std::string> rows(const std::string& name) {
        return file_lines(folder.file(name + ".txt"));
    }
    void write_slide(const std::string& file, int k) { marker_slide(k).write(folder.file(file)); }

    TempFolder folder;
    std::vector<uint8_t> original;
};

} // namespace

// Whatever the answer, the presentation is closed and the mark cleared; the answer decides only
// whether the file is written first.
TEST_F(FileCommands, CloseWithChangesAsksAndEscCountsAsNo) {
    struct Case {
        const char* name;
        const char* answer;
        bool saved;
    };
    // Yes is the first choice, so a bare Enter saves, and No needs a Down before it.
    const Case cases[] = {
        {"Esc drops the changes", "key Esc\n", false},
        {"No drops them", "key Down\nkey Enter\n", false},
        {"Yes saves them", "key Enter\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes what an earlier case may have saved, so that the comparison with the original
        // speaks for this case alone.
        write_bytes(folder.file("SHOW.LVP"), original);
        open_show(std::string("snap asked\n") + c.answer);
        change_the_jump();
        designer::file_close();
        EXPECT_TRUE(lines_hold(rows("asked"), "Save Changes [Y/N]?"));
        EXPECT_EQ(designer::state().current_file, "<None>");
        EXPECT_FALSE(designer::state().modified);
        // The file differs from the original exactly when the changed jump was saved.
        EXPECT_EQ(read_bytes(folder.file("SHOW.LVP")) != original, c.saved);
    }
}

TEST_F(FileCommands, TestPlaysTheChangesNotYetSavedAndPutsTheScreenBack) {
    // The click falls in the left half of slide 1 and follows its jump, the snapshot catches the
    // slide reached, and Esc ends the show.
    open_show(std::string("click 100 240\nsnap jumped\nkey Esc\n"));
    change_the_jump();
    // Puts something on the screen that the show has to cover, so that restoring it can be told
    // from leaving it blank.
    ui::open_window(5, 10, 12, 60, ui::Border::Double, 0x1F, 0x1E);
    ui::window_write("the menus");
    // A copy, not a reference: the show draws over the live cells, and a reference would compare
    // them with themselves.
    const auto before = ui::screen().cells;
    designer::file_test();
    Picture p = read_picture(folder.file("jumped.png"));
    // The file still sends the jump to slide 2, so marker 3 proves that the show played the
    // presentation in memory.
    EXPECT_TRUE(shows_marker(p, 3)) << "the changed jump";
    EXPECT_FALSE(shows_marker(p, 2));
    EXPECT_TRUE(ui::screen().cells == before);
    EXPECT_EQ(read_bytes(folder.file("SHOW.LVP")), original) << "nothing was saved";
    // Testing is not saving: the mark stays, so Close and Quit will still ask.
    EXPECT_TRUE(designer::state().modified);
}

// A failed save must lose nothing on either side: the changes stay in memory and marked, and the
// old file keeps its bytes.
TEST_F(FileCommands, AFailedSaveKeepsTheChangesMarkedAndTheOldFile) {
    struct Case {
        const char* name;
        std::string folder; // where the presentation is, made unwritable
        bool needs_a_user;  // root writes into read-only folders
    };
    const Case cases[] = {
        {"a read-only folder", "locked", true},
        {"a folder that is gone", "gone", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Skips this case alone; GTEST_SKIP would leave the whole test and the other case with it.
        if (c.needs_a_user && geteuid() == 0) {
            std::printf("needs a user other than root: %s\n", c.name);
            continue;
        }
        fs::create_directories(folder.file(c.folder));
        // Each case works on its own copy of the show, so the fixture's folder stays writable for
        // the snapshots.
        for (const char* f : {"SHOW.LVP", "S1.sld", "S2.sld", "S3.sld"})
            fs::copy_file(folder.file(f), folder.file(c.folder + "/" + f),
                          fs::copy_options::overwrite_existing);
        // The keys in order: the first Enter closes the save's error box, the second says Yes to
        // quitting, the third says Yes to saving, and the last closes the second error box. Each
        // snapshot is taken just before the key that answers its box.
        platform::backends::install_headless_host(
            "snap failed\nkey Enter\nkey Enter\nsnap quit\nkey Enter\nsnap failed_again\n"
            "key Enter\n");
        ASSERT_TRUE(ui::text_kit_init());
        designer::reset_state();
        designer::open_presentation(folder.file(c.folder + "/SHOW"));
        change_the_jump();
        // The folder is spoiled after the presentation is open, so reading succeeds and the save
        // is what fails. Mode 0555 still lets the old file be read for the comparison.
        if (c.folder == "locked") chmod(folder.file(c.folder).c_str(), 0555);
        // Renamed and not deleted, so the old file can still be compared under its new folder.
        if (c.folder == "gone") fs::rename(folder.file(c.folder), folder.file("elsewhere"));

        designer::file_save();
        EXPECT_TRUE(lines_hold(rows("failed"), "Can't create file: "));
        EXPECT_TRUE(designer::state().modified) << "the changes are not saved";
        // Quit: Yes to quitting, then it asks to save, and the save fails again.
        designer::quit_designer();
        EXPECT_TRUE(lines_hold(rows("quit"), "Save Changes [Y/N]?"));
        EXPECT_TRUE(lines_hold(rows("failed_again"), "Can't create file: "));
        const std::string old_file =
            c.folder == "gone" ? folder.file("elsewhere/SHOW.LVP") : folder.file("locked/SHOW.LVP");
        EXPECT_EQ(read_bytes(old_file), original) << "the old file is untouched";
        // Gives back the write permission, without which the temporary folder could not be
        // emptied. For the folder that was renamed there is nothing at this path, and the call
        // changes nothing.
        chmod(folder.file(c.folder).c_str(), 0755);
        ui::text_kit_end();
    }
}

TEST_F(FileCommands, AFolderThatCannotBeEnteredIsADosErrorOnOpen) {
    if (geteuid() == 0) GTEST_SKIP() << "needs a user other than root, who enters any folder";
    fs::create_directories(folder.file("locked"));
    // With no permission bits the folder is still listed by its parent but cannot be entered,
    // which is the error wanted here.
    chmod(folder.file("locked").c_str(), 0);
    // Folders first (..\, .\, locked\, then SHOW.LVP): its first letter chooses the folder.
    platform::backends::install_headless_host("key l\nkey Enter\nsnap said\nkey Enter\n");
    ASSERT_TRUE(ui::text_kit_init());
    designer::reset_state();
    designer::file_open();
    // Restored before the checks, so that the folder can be removed whatever they find.
    chmod(folder.file("locked").c_str(), 0755);
    EXPECT_TRUE(lines_hold(rows("said"), "Dos Error.  Check directory specification."));
    EXPECT_EQ(designer::state().current_file, "<None>");
    // The failed change of folder must leave the process where it was, or later relative names
    // would be looked up elsewhere.
    EXPECT_EQ(fs::current_path(), folder.path());
}

// The limit brings on a write that fails partway, after the file could be created, which is a
// different error from the "Can't create file" of a locked folder.
TEST_F(FileCommands, ASaveThatPassesTheWriteLimitFailsAndASaveWithoutItSucceeds) {
    // Under the limit no snapshot can be written: the box is answered unseen, and its words
    // are the writer's report, taken as the designer takes it.
    open_show("key Enter\n");
    change_the_jump();
    core::Report said;
    // As the designer runs: SIGXFSZ ignored, so that the write fails with EFBIG instead.
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old_limit{};
    getrlimit(RLIMIT_FSIZE, &old_limit);
    // Only the soft limit is lowered, to 16 bytes, far less than the presentation needs. The hard
    // limit stays, because a user other than root could not raise it again.
    rlimit limit = old_limit;
    limit.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &limit);
    designer::file_save();
    // The designer's own save shows its error in a box; this second, direct write of the same
    // presentation collects the words in a report instead.
    const bool written = core::write_presentation(designer::state().presentation,
                                                  folder.file("SHOW").c_str(), false, false, said);
    // Lifted before the first check, since the limit holds for each file the process writes, and
    // that includes test output sent to a file.
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_FALSE(written);
    EXPECT_EQ(said.message, "Can't write file: " + folder.file("SHOW.LVP") + ": File too large");
    EXPECT_TRUE(designer::state().modified);
    EXPECT_EQ(read_bytes(folder.file("SHOW.LVP")), original) << "byte for byte";

    // The failed save had made SHOW.BAK a second name of SHOW.LVP; the retry's backup finds
    // them one file.
    designer::file_save();
    EXPECT_FALSE(designer::state().modified);
    // rfind with position 0 looks at the start of the name alone, so npos means that the name does
    // not begin with the prefix.
    for (const auto& entry : fs::directory_iterator(folder.path()))
        EXPECT_EQ(entry.path().filename().string().rfind(".lumivox-", 0), std::string::npos)
            << "no temporary left: " << entry.path();
    // The presentation in memory is freed and read again from disk; otherwise the target checked
    // below would be the one set by change_the_jump().
    core::free_presentation(designer::state().presentation);
    core::Report report;
    // The 3 returned matches the three slides the fixture wrote.
    ASSERT_EQ(core::read_presentation(designer::state().presentation, folder.file("SHOW").c_str(),
                                      -1, report),
              3);
    EXPECT_EQ(designer::state().presentation.slides->controls->target, 3) << "the change is saved";
}

// The designer must notice that the file is no longer the one it opened, and a No must leave both
// versions usable: theirs on disk, its own in memory.
TEST_F(FileCommands, SaveAsksBeforeReplacingAFileChangedOnDisk) {
    struct Case {
        const char* name;
        const char* answer;
        bool replaced;
    };
    const Case cases[] = {
        {"No leaves it, and Save As writes the designer's version elsewhere",
         "key Down\nkey Enter\n", false},
        {"Yes replaces it", "key Enter\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_bytes(folder.file("SHOW.LVP"), original);
        fs::remove(folder.file("MINE.LVP"));
        // The last two lines are the name for Save As. They are used in the No case alone; the Yes
        // case ends before them.
        open_show(std::string("snap asked\n") + c.answer + "text mine\nkey Enter\n");
        change_the_jump();
        // Another program rewrites the file while the designer has it open.
        std::ofstream(folder.file("other.txt")) << "first 1\nslide 1 OTHER\nexit 1 0 0 100 100\n";
        RunOptions here;
        here.cwd = folder.path();
        // lvptext turns the text into SHOW.LVP, so the file replaced on disk is a valid
        // presentation with one slide.
        ASSERT_EQ(run(program("lvptext"), {"other.txt", "SHOW"}, here).status, 0);
        const std::vector<uint8_t> theirs = read_bytes(folder.file("SHOW.LVP"));
        // If the two files were equal there would be no change to notice, and the checks below
        // would prove nothing.
        ASSERT_NE(theirs, original);

        designer::file_save();
        EXPECT_TRUE(lines_hold(rows("asked"), "File changed on disk.  Overwrite [Y/N]?"));
        EXPECT_EQ(read_bytes(folder.file("SHOW.LVP")) != theirs, c.replaced);
        EXPECT_EQ(designer::state().modified, !c.replaced) << "changes kept until saved";
        if (c.replaced) continue;
        designer::file_save_as();
        EXPECT_FALSE(designer::state().modified);
        // Save As writes to MINE and must leave the other program's file as it was, even though
        // that file was the one open.
        EXPECT_EQ(read_bytes(folder.file("SHOW.LVP")), theirs);
        core::free_presentation(designer::state().presentation);
        core::Report report;
        // Three slides tell the designer's version from the other program's, which has one.
        ASSERT_EQ(core::read_presentation(designer::state().presentation,
                                          folder.file("MINE").c_str(), -1, report),
                  3);
        EXPECT_EQ(designer::state().presentation.slides->controls->target, 3)
            << "the designer's version";
    }
}

// Save asks about the file only when its bytes are not those the designer read or wrote: a new
// time alone (a bare touch, the same bytes written again) asks nothing.
TEST_F(FileCommands, SaveAsksOnlyWhenTheBytesOnDiskChanged) {
    struct Case {
        const char* name;
        // The cases are lambdas without captures, so they convert to a plain function pointer and
        // get the path and the original bytes as arguments.
        void (*meddle)(const std::string& path, const std::vector<uint8_t>& bytes);
        bool asked;
    };
    const Case cases[] = {
        {"a bare touch",
         [](const std::string& path, const std::vector<uint8_t>&) {
             // Setting the time five seconds on makes it differ however coarse the file system's
             // clock is.
             fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(5));
         },
         false},
        {"the same bytes written again",
         [](const std::string& path, const std::vector<uint8_t>& bytes) {
             // Removing the file first makes the second one a new file and not the old one
             // rewritten, so neither a new time nor a new file may count as a change.
             fs::remove(path);
             write_bytes(path, bytes);
         },
         false},
        {"one byte changed, the size kept",
         [](const std::string& path, const std::vector<uint8_t>& bytes) {
             std::vector<uint8_t> other = bytes;
             // Flips the lowest bit of the last byte but one, so the size is the same and the
             // content alone gives the change away.
             other[other.size() - 2] ^= 1;
             write_bytes(path, other);
             fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(5));
         },
         true},
        {"a byte added",
         [](const std::string& path, const std::vector<uint8_t>& bytes) {
             std::vector<uint8_t> other = bytes;
             other.push_back(0);
             write_bytes(path, other);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_bytes(folder.file("SHOW.LVP"), original);
        // An answer of No, should it ask.
        open_show("snap asked\nkey Down\nkey Enter\n");
        change_the_jump();
        // Done after the open, so the designer still remembers the earlier bytes when it comes to
        // save.
        c.meddle(folder.file("SHOW.LVP"), original);
        // Where nothing is asked no snapshot is written, and one left by an earlier case would be
        // taken for a question.
        fs::remove(folder.file("asked.txt"));
        designer::file_save();
        EXPECT_EQ(lines_hold(rows("asked"), "File changed on disk.  Overwrite [Y/N]?"), c.asked);
        // One value serves for both: a question is answered No and the changes stay marked, while
        // a save without a question clears the mark.
        EXPECT_EQ(designer::state().modified, c.asked) << "saved unless asked (and told No)";
        designer::reset_state();
        ui::text_kit_end();
    }
}

// SHOW.BAK already a second name of SHOW.LVP (a save that failed after its backup, another
// designer's save): the backup and the save leave no temporary file behind.
TEST_F(FileCommands, ABackupThatIsAlreadyTheFileLeavesNoTemporary) {
    // The script is empty, so this save has to go through without a key.
    open_show("");
    change_the_jump();
    // Both names now lead to one file. POSIX rename does nothing between two names of the same
    // file and leaves both, so a backup made under a temporary name and renamed into place would
    // leave that name behind.
    fs::create_hard_link(folder.file("SHOW.LVP"), folder.file("SHOW.BAK"));
    designer::file_save();
    EXPECT_FALSE(designer::state().modified);
    for (const auto& entry : fs::directory_iterator(folder.path()))
        EXPECT_EQ(entry.path().filename().string().rfind(".lumivox-", 0), std::string::npos)
            << entry.path();
    // The save must put a new file under SHOW.LVP and not write into the shared one, or the backup
    // would change along with it.
    EXPECT_EQ(read_bytes(folder.file("SHOW.BAK")), original) << "the backup is the old file";
}
