// The colour menu and the colours kept in the designer's own program file: a copy of lumiedit
// (and its help file) in the test's folder is changed, started again and compared byte for byte.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/lvp_bytes.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_snapshot.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

constexpr const char* kStart = "key Enter\n";
constexpr const char* kQuitYes = "key Q\nkey Enter\n";
// Settings, then Adjust Colors...
constexpr const char* kColourMenu = "key t\nkey C\n";
// In the colour menu: Highlight Foreground, Yellow (two below Black); then Highlight
// Background, Dark Gray (four above Dark Cyan).
constexpr const char* kYellowOnDarkGray =
    "key F\nkey Down\nkey Down\nkey Enter\nsnap foreground\n"
    "key H\nkey Up\nkey Up\nkey Up\nkey Up\nkey Enter\nsnap background\n";
constexpr const char* kNo = "key Down\nkey Enter\n";
constexpr const char* kYes = "key Enter\n";

class ColourSettings : public ::testing::Test {
  protected:
    ColourSettings() {
        for (const char* f : {"lumiedit", "LUMIEDIT.HLP"})
            fs::copy_file(std::string(LUMIVOX_BIN_DIR) + "/" + f, folder.file(f));
    }
    RunResult edit(const std::string& script, const std::string& program = "lumiedit",
                   int user = -1) {
        std::ofstream(snapshots + "/script.txt") << script;
        RunOptions options;
        options.env = {"LUMIVOX_DISPLAY=headless", "LUMIVOX_CLOCK=virtual",
                       "LUMIVOX_INPUT=" + snapshots + "/script.txt",
                       "LUMIVOX_SNAPSHOTS=" + snapshots};
        options.env.insert(options.env.end(), env.begin(), env.end());
        options.cwd = folder.path();
        options.user = user;
        return run(folder.file(program), {}, options);
    }
    std::vector<std::string> attrs(const std::string& name) {
        return file_lines(snapshots + "/" + name + ".attr");
    }
    std::vector<std::string> rows(const std::string& name) {
        return file_lines(snapshots + "/" + name + ".txt");
    }
    // The attribute of a cell, as the snapshot writes it (two hex digits).
    std::string at(const std::string& name, int row, int column) {
        std::vector<std::string> a = attrs(name);
        if (row >= static_cast<int>(a.size())) return "";
        return a[static_cast<size_t>(row)].substr(static_cast<size_t>(column) * 2, 2);
    }
    // Where the record starts in a program file, and its 24 bytes.
    static size_t record_offset(const std::vector<uint8_t>& bytes) {
        const std::string marker = "SelfMod";
        auto it = std::search(bytes.begin(), bytes.end(), marker.begin(), marker.end());
        return it == bytes.end() ? 0 : static_cast<size_t>(it - bytes.begin());
    }
    static int32_t word32(const std::vector<uint8_t>& b, size_t at) {
        return static_cast<int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 |
                                    static_cast<uint32_t>(b[at + 3]) << 24);
    }
    static int word16(const std::vector<uint8_t>& b, size_t at) { return b[at] | b[at + 1] << 8; }

    TempFolder folder;
    std::string snapshots = folder.path();
    std::vector<std::string> env; // added to every run's environment
};

} // namespace

TEST_F(ColourSettings, TheHighlightChangesAndEveryMenuIsDrawnInTheNewColours) {
    RunResult r = edit(std::string(kStart) + "snap fresh\n" + kColourMenu + "snap menu\n" +
                       kYellowOnDarkGray + "key Esc\n" + kNo + "snap main\n" + kQuitYes);
    ASSERT_EQ(r.status, 0) << r.err;
    // The bar of the main menu rests on File (row 2, columns 10-19), of the colour menu on its
    // first item (row 4, columns 28-49).
    EXPECT_EQ(at("fresh", 2, 12), "30") << "black on dark cyan, fresh";
    EXPECT_EQ(at("menu", 4, 30), "30");
    EXPECT_EQ(at("foreground", 4, 30), "3E") << "yellow on dark cyan";
    EXPECT_EQ(at("background", 4, 30), "8E") << "then yellow on dark gray";
    EXPECT_EQ(at("main", 2, 12), "8E") << "the main menu built again";
    // " Current Colors " names each colour in it; " Color Choices " shows the samples.
    EXPECT_TRUE(lines_hold(rows("background"), "Yellow│"));
    EXPECT_TRUE(lines_hold(rows("background"), "Dark Gray│"));
    EXPECT_EQ(at("menu", 6, 68), "0E") << "the sample of Yellow, row 2 of the choices";
    EXPECT_TRUE(lines_hold(rows("menu"), " ESC to Params "));
}

TEST_F(ColourSettings, EscWithoutAChoiceAsksNothing) {
    RunResult r = edit(std::string(kStart) + kColourMenu + "key Esc\nsnap back\nkey t\n" +
                       "key Down\nsnap settings\nkey Esc\nkey Esc\n" + kQuitYes);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(lines_hold(rows("back"), "Make changes permanent"));
    EXPECT_EQ(at("settings", 6, 51), at("settings", 6, 52)) << "Save Settings still disabled";
}

TEST_F(ColourSettings, YesKeepsTheColoursInTheProgramFileItself) {
    const std::vector<uint8_t> before = read_bytes(folder.file("lumiedit"));
    const size_t record = record_offset(before);
    ASSERT_GT(record, 0u);
    ASSERT_EQ(word32(before, record + 8), 0) << "a fresh program file";
    fs::copy_file(folder.file("lumiedit"), folder.file("other"));

    RunResult r = edit(std::string(kStart) + kColourMenu + kYellowOnDarkGray + "key Esc\n" +
                       "snap asked\n" + kYes + kQuitYes);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(lines_hold(rows("asked"), "Make changes permanent [Y/N]?"));
    std::vector<uint8_t> after = read_bytes(folder.file("lumiedit"));
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(word32(after, record + 8), static_cast<int32_t>(record)) << "the marker's offset";
    EXPECT_EQ(word16(after, record + 18), 0x8E);
    for (size_t i = 0; i < before.size(); ++i) {
        if (i >= record && i < record + 24) continue;
        ASSERT_EQ(after[i], before[i]) << "byte " << i;
    }
    EXPECT_EQ(fs::status(folder.file("lumiedit")).permissions(),
              fs::status(folder.file("other")).permissions())
        << "the mode is kept";

    // The same file starts in the new colours; the other copy keeps its own.
    r = edit(std::string(kStart) + "snap again\n" + kQuitYes);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(at("again", 2, 12), "8E");
    r = edit(std::string(kStart) + "snap other\n" + kQuitYes, "other");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(at("other", 2, 12), "30");
    EXPECT_EQ(read_bytes(folder.file("other")), before);

    // A second save, from the saved file, goes to the offset its record carries.
    r = edit(std::string(kStart) + kColourMenu + "key F\nkey Up\nkey Up\nkey Enter\nkey Esc\n" +
             kYes + kQuitYes);
    ASSERT_EQ(r.status, 0) << r.err;
    after = read_bytes(folder.file("lumiedit"));
    EXPECT_EQ(word32(after, record + 8), static_cast<int32_t>(record));
    EXPECT_EQ(word16(after, record + 18), 0x80) << "black on dark gray";
}

TEST_F(ColourSettings, NoMakesSaveSettingsChoosableUntilItHasSaved) {
    RunResult r = edit(std::string(kStart) + kColourMenu + kYellowOnDarkGray + "key Esc\n" + kNo +
                       "key t\nsnap offered\nkey S\nsnap asked\n" + kYes +
                       "key t\nsnap saved\nkey Esc\n" + kQuitYes);
    ASSERT_EQ(r.status, 0) << r.err;
    // Row 6 of the Settings menu, columns 51 and 52: "S" of Save Settings and the letter after.
    EXPECT_NE(at("offered", 6, 51), at("offered", 6, 52)) << "its letter stands out: choosable";
    EXPECT_TRUE(lines_hold(rows("asked"), "Save save current settings as defaults[Y/N]?"));
    EXPECT_EQ(at("saved", 6, 51), at("saved", 6, 52)) << "disabled again";
    std::vector<uint8_t> after = read_bytes(folder.file("lumiedit"));
    EXPECT_EQ(word16(after, record_offset(after) + 18), 0x8E);
}

TEST_F(ColourSettings, AProgramFileThatCannotBeChangedIsSaidAndTheColoursStayForTheRun) {
    // Nor can the user's configuration folder be made: a file stands where it would be.
    std::ofstream(folder.file("config")) << "x";
    env = {"XDG_CONFIG_HOME=" + folder.file("config")};
    struct Case {
        const char* name;
        bool folder_locked;
    };
    const Case cases[] = {{"a read-only program file", false}, {"a read-only folder", true}};
    // Snapshots and the script go to a folder the user may write, fresh for each case.
    snapshots = folder.file("snaps");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(snapshots);
        fs::create_directories(snapshots);
        fs::permissions(snapshots, fs::perms::all);
        // Root may write anything: the run is another user's then.
        const int user = can_change_user() ? kNobody : -1;
        folder.open_to_everyone();
        // The program file is the user's own, so that only the mode or the folder stops it.
        if (user >= 0) {
            ASSERT_EQ(::chown(folder.file("lumiedit").c_str(), user, user), 0);
        }
        ::chmod(folder.file("lumiedit").c_str(), 0555);
        if (c.folder_locked) {
            ::chmod(folder.file("lumiedit").c_str(), 0755);
            ::chmod(folder.path().c_str(), 0555);
        }
        const std::vector<uint8_t> before = read_bytes(folder.file("lumiedit"));
        RunResult r = edit(std::string(kStart) + kColourMenu + kYellowOnDarkGray + "key Esc\n" +
                               kYes + "snap refused\nkey Enter\nsnap main\n" + kQuitYes,
                           "lumiedit", user);
        ::chmod(folder.path().c_str(), 0777);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(lines_hold(rows("refused"), "Ooops... Couldn't change EXE file."));
        EXPECT_TRUE(lines_hold(rows("refused"), "Permission denied")) << "why";
        EXPECT_TRUE(lines_hold(rows("refused"), "Nor the settings file")) << "nor the fallback";
        EXPECT_EQ(at("main", 2, 12), "8E") << "the colours stay for the run";
        EXPECT_EQ(read_bytes(folder.file("lumiedit")), before);
        ::chmod(folder.file("lumiedit").c_str(), 0755);
    }
}

// Installed where the user may not write, the program keeps the user's colours in the user's
// configuration: said where, read again at the next start, and the program file untouched.
TEST_F(ColourSettings, ColoursOfAProgramTheUserCannotChangeGoToTheConfiguration) {
    snapshots = folder.file("snaps");
    fs::create_directories(snapshots);
    fs::create_directories(folder.file("home"));
    fs::permissions(snapshots, fs::perms::all);
    fs::permissions(folder.file("home"), fs::perms::all);
    const int user = can_change_user() ? kNobody : -1;
    folder.open_to_everyone();
    // The program file is root's and read-only, in a folder of root's: not the user's to change.
    ::chmod(folder.file("lumiedit").c_str(), 0555);
    ::chmod(folder.path().c_str(), 0755);
    env = {"XDG_CONFIG_HOME=" + folder.file("home") + "/config", "HOME=" + folder.file("home")};
    const std::vector<uint8_t> before = read_bytes(folder.file("lumiedit"));
    RunResult r = edit(std::string(kStart) + kColourMenu + kYellowOnDarkGray + "key Esc\n" + kYes +
                           "snap saved\nkey Enter\n" + kQuitYes,
                       "lumiedit", user);
    ::chmod(folder.path().c_str(), 0777);
    ASSERT_EQ(r.status, 0) << r.err;
    if (user < 0) GTEST_SKIP() << "only another user meets a program file it may not change";
    EXPECT_TRUE(lines_hold(rows("saved"), "Colors saved in")) << "it says where";
    EXPECT_TRUE(lines_hold(rows("saved"), "The program file cannot be changed: ")) << "and why";
    EXPECT_TRUE(lines_hold(rows("saved"), "Permission denied"));
    EXPECT_FALSE(lines_hold(rows("saved"), "Ooops"));
    EXPECT_EQ(read_bytes(folder.file("lumiedit")), before) << "the program file unchanged";
    const std::vector<uint8_t> kept =
        read_bytes(folder.file("home") + "/config/lumivox/lumiedit.settings");
    ASSERT_EQ(kept.size(), 24u);
    EXPECT_EQ(word16(kept, 18), 0x8E) << "the record with the new highlight";

    // A new start shows the saved colours: the bar on File in yellow on dark grey.
    r = edit(std::string(kStart) + "snap again\n" + kQuitYes, "lumiedit", user);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(at("again", 2, 12), "8E");
}

// A click on a colour of " Color Choices " chooses it for the setting under the bar.
TEST_F(ColourSettings, ClickingAColourChoosesIt) {
    // Yellow is the third colour: inside row 2 of the window whose frame starts on row 3.
    RunResult r = edit(std::string(kStart) + kColourMenu + "click 55 6\nsnap clicked\nkey Esc\n" +
                       kNo + "snap main\n" + kQuitYes);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(lines_hold(rows("clicked"), "Yellow")) << "Current Colors names it";
    // The status window's "Current File:" text, at row 8 from column 10, in normal text.
    EXPECT_EQ(at("main", 8, 10), "0E") << "normal text is yellow now";
}

// A program file the user may change but whose copy cannot be written (a full disk, here the
// write limit): the box says the program file could not be changed and why, and the colours do
// not go quietly into the settings file.
TEST_F(ColourSettings, AFullDiskIsSaidAndTheColoursDoNotGoToTheSettingsFile) {
    fs::create_directories(folder.file("home"));
    env = {"XDG_CONFIG_HOME=" + folder.file("home") + "/config", "HOME=" + folder.file("home")};
    const std::vector<uint8_t> before = read_bytes(folder.file("lumiedit"));
    std::ofstream(snapshots + "/script.txt")
        << std::string(kStart) + kColourMenu + kYellowOnDarkGray + "key Esc\n" + kYes +
               "snap refused\nkey Enter\nsnap main\n" + kQuitYes;
    RunOptions options;
    options.env = {"LUMIVOX_DISPLAY=headless", "LUMIVOX_CLOCK=virtual",
                   "LUMIVOX_INPUT=" + snapshots + "/script.txt", "LUMIVOX_SNAPSHOTS=" + snapshots};
    options.env.insert(options.env.end(), env.begin(), env.end());
    options.cwd = folder.path();
    // Room for the snapshots, not for a copy of the program.
    options.file_size_limit = 256 * 1024;
    ASSERT_GT(before.size(), static_cast<size_t>(options.file_size_limit));
    RunResult r = run(folder.file("lumiedit"), {}, options);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(lines_hold(rows("refused"), "Ooops... Couldn't change EXE file."));
    EXPECT_TRUE(lines_hold(rows("refused"), "lumiedit: File too large")) << "and why";
    EXPECT_TRUE(lines_hold(rows("refused"), "The colors stay for this run."));
    EXPECT_FALSE(lines_hold(rows("refused"), "Colors saved in"));
    EXPECT_FALSE(fs::exists(folder.file("home") + "/config/lumivox/lumiedit.settings"));
    EXPECT_EQ(at("main", 2, 12), "8E") << "the colours stay for the run";
    EXPECT_EQ(read_bytes(folder.file("lumiedit")), before);
    for (const auto& entry : fs::directory_iterator(folder.path()))
        EXPECT_EQ(entry.path().filename().string().rfind(".lumivox-", 0), std::string::npos)
            << entry.path();
}
