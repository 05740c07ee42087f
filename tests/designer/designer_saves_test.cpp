// lumiedit's saves as a program, headless, where the file system misbehaves: two designers
// saving one file at once, and errors injected into the fsync of the folder (through strace).
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

#include "tests/support/lvp_bytes.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_snapshot.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

constexpr const char* kStart = "key Enter\n";
constexpr const char* kQuitYes = "key Q\nkey Enter\n";
// Slide, First: the second slide of the list.
constexpr const char* kSecondFirst = "key S\nkey F\nkey Down\nkey Enter\n";
constexpr const char* kSave = "key F\nkey S\n";

class DesignerSaves : public ::testing::Test {
  protected:
    void SetUp() override {
        LvpBytes::plain(1).slide(1, "ONE").exit(1).slide(2, "TWO").exit(1).end().write(
            folder.file("SHOW.LVP"));
    }
    RunOptions options(const std::string& script_name, const std::string& script) {
        std::ofstream(folder.file(script_name)) << script;
        RunOptions o;
        o.env = {"LUMIVOX_DISPLAY=headless", "LUMIVOX_CLOCK=virtual",
                 "LUMIVOX_INPUT=" + folder.file(script_name), "LUMIVOX_SNAPSHOTS=" + folder.path(),
                 // LeakSanitizer cannot watch a process that strace traces.
                 "ASAN_OPTIONS=detect_leaks=0"};
        o.cwd = folder.path();
        o.timeout_seconds = 60;
        return o;
    }
    std::vector<std::string> temporaries() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(folder.path()))
            if (entry.path().filename().string().rfind(".lumivox-", 0) == 0)
                found.push_back(entry.path().filename().string());
        return found;
    }
    std::vector<std::string> rows(const std::string& name) {
        return file_lines(folder.file(name + ".txt"));
    }
    TempFolder folder;
};

} // namespace

// The second designer's backup often finds SHOW.BAK already a second name of SHOW.LVP, made by
// the first one's backup a moment before.
TEST_F(DesignerSaves, TwoDesignersSavingOneFileAtOnceLeaveNoTemporary) {
    std::string script = kStart;
    for (int k = 0; k < 3; ++k)
        script += kSave;
    script += kQuitYes;
    const RunOptions first = options("first.txt", script), second = options("second.txt", script);
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        RunResult a, b;
        std::thread other([&] { b = run(program("lumiedit"), {"SHOW"}, second); });
        a = run(program("lumiedit"), {"SHOW"}, first);
        other.join();
        EXPECT_EQ(a.status, 0) << a.err;
        EXPECT_EQ(b.status, 0) << b.err;
        EXPECT_EQ(temporaries(), std::vector<std::string>{});
        if (::testing::Test::HasFailure()) return;
    }
}

// EIO on the folder's fsync, the backup's or the save's: each said as it is; after the save's,
// the file holds the new bytes, and the next Save does not take them for another program's.
TEST_F(DesignerSaves, AFolderThatCannotBePutOnTheDiskIsSaidAsSuch) {
    if (command_output("command -v strace").empty()) GTEST_SKIP() << "strace is not installed";
    struct Case {
        const char* name;
        int fsync; // the call that fails: 1 and 2 are the backup's file and folder, 3 and 4 the
                   // new file's and its folder's
        const char* said;
    };
    const Case cases[] = {
        {"the backup's folder", 2, "Can't write file: SHOW.BAK: Input/output error"},
        {"the save's folder", 4, "Saved, but the folder could not be put on the disk: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        fs::remove(folder.file("SHOW.BAK"));
        const std::vector<uint8_t> before = read_bytes(folder.file("SHOW.LVP"));
        const RunOptions o = options(
            "script.txt", std::string(kStart) + kSecondFirst + kSave + "snap said\nkey Enter\n" +
                              kSave + "snap again\n" + kQuitYes + "snap quit\nkey Enter\n");
        RunResult r = run("/usr/bin/strace",
                          {"-f", "-o", "/dev/null", "-e", "trace=fsync", "-e",
                           "inject=fsync:error=EIO:when=" + std::to_string(c.fsync),
                           program("lumiedit"), "SHOW"},
                          o);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(lines_hold(rows("said"), c.said)) << c.said;
        if (c.fsync == 4) {
            EXPECT_TRUE(lines_hold(rows("said"), "disk: SHOW.LVP: Input/output"));
        }
        EXPECT_FALSE(lines_hold(rows("again"), "File changed on disk"));
        EXPECT_FALSE(lines_hold(rows("again"), "Uh oh")) << "the second save succeeds";
        EXPECT_NE(read_bytes(folder.file("SHOW.LVP")), before) << "the new first slide";
        EXPECT_EQ(temporaries(), std::vector<std::string>{});
    }
}
