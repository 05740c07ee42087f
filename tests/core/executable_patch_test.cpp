// Executable patching: search, known positions, missing markers and files, running programs.
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/executable_patch.h"
#include "tests/support/lvp_bytes.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"

using namespace testing_support;

namespace {

constexpr char kMarker[] = "Mark!";
// The block starts with the marker and its zero, so a patched file can be found and patched again.
// The last two bytes, 0xAA and 0xBB, are the new data: they land 6 and 7 bytes after the marker.
const uint8_t kBlock[] = {'M', 'a', 'r', 'k', '!', 0, 0xAA, 0xBB};

// Fills a file with the letters a to g and puts the marker at each given position. Only the first
// six bytes of the block are copied, so the data bytes appear in a file only once it has been
// patched. A position needs six bytes of room before the end.
std::vector<uint8_t> file_with_markers(std::initializer_list<size_t> at, size_t size = 200) {
    std::vector<uint8_t> bytes(size, 'x');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>('a' + i % 7); // holds no 'M'
    for (size_t p : at)
        std::copy(kBlock, kBlock + 6, bytes.begin() + static_cast<long>(p));
    return bytes;
}

// Position 0 asks for a search; any other is tried first as the marker's known place. Returns 0
// when written, 3 when no usable marker is found and 1 when the file cannot be opened for the
// patch.
int16_t patch(const std::string& path, int32_t position, int16_t displacement = 0) {
    return core::patch_executable(path.c_str(), kMarker, displacement, kBlock, sizeof kBlock,
                                  position);
}

} // namespace

TEST(ExecutablePatch, SearchWritesTheFirstMarkerAndRemembersIt) {
    TempFolder folder;
    write_bytes("EXE", file_with_markers({50, 120}));
    // A value no search can give, so the 50 below must come from this call.
    core::last_marker_position = -7;
    EXPECT_EQ(patch("EXE", 0), 0);
    EXPECT_EQ(core::last_marker_position, 50);
    std::vector<uint8_t> expected = file_with_markers({50, 120});
    std::copy(kBlock, kBlock + sizeof kBlock, expected.begin() + 50);
    EXPECT_EQ(read_bytes("EXE"), expected);
}

TEST(ExecutablePatch, ARecordCutShortByTheEndOfTheFileIsNoRecord) {
    TempFolder folder;
    // The marker's block would run two bytes past the end: the file is left as it is.
    std::vector<uint8_t> bytes = file_with_markers({194});
    write_bytes("EXE", bytes);
    EXPECT_EQ(patch("EXE", 0), 3);
    EXPECT_EQ(read_bytes("EXE"), bytes);
    // The block has 8 bytes: 192 + 8 = 200 is just the file's size, while 194 + 8 = 202 was too
    // long.
    write_bytes("EXE", file_with_markers({192}));
    EXPECT_EQ(patch("EXE", 0), 0) << "a block that ends at the last byte fits";
    EXPECT_EQ(read_bytes("EXE").size(), 200u);
}

TEST(ExecutablePatch, MarkerSplitAcrossAFalseStartIsFound) {
    TempFolder folder;
    std::vector<uint8_t> bytes = file_with_markers({});
    // The marker begins at the seventh letter, so at 30 + 6 = 36. Each M before it breaks off a
    // partial match and may itself begin the marker; a search that skipped the letter that failed
    // to match would miss the real one.
    const char* tricky = "MaMMarMark!";
    std::copy(tricky, tricky + 11, bytes.begin() + 30);
    // The zero that ends the marker, right behind the exclamation mark at 40; the copy above takes
    // only the letters.
    bytes[41] = 0;
    write_bytes("EXE", bytes);
    EXPECT_EQ(patch("EXE", 0), 0);
    EXPECT_EQ(core::last_marker_position, 36);
}

TEST(ExecutablePatch, KnownPositionWritesThereAndIsCheckedFirst) {
    TempFolder folder;
    write_bytes("EXE", file_with_markers({50, 120}));
    core::last_marker_position = 999;
    EXPECT_EQ(patch("EXE", 120, 0), 0);
    EXPECT_EQ(core::last_marker_position, 999) << "no search, nothing remembered";
    std::vector<uint8_t> bytes = read_bytes("EXE");
    // 120 + 6 = 126 is where the first data byte goes; the same place behind the first marker, 56,
    // must still hold its letter.
    EXPECT_EQ(bytes[126], 0xAA) << "written at the known position";
    EXPECT_EQ(bytes[56], file_with_markers({50, 120})[56]) << "the first marker is left alone";

    // A position that no longer holds the marker is searched again instead of damaging the file.
    write_bytes("MOVED", file_with_markers({80}));
    EXPECT_EQ(patch("MOVED", 120), 0);
    bytes = read_bytes("MOVED");
    EXPECT_EQ(bytes[86], 0xAA);
    EXPECT_EQ(bytes[126], file_with_markers({80})[126]);
    EXPECT_EQ(core::last_marker_position, 80);

    write_bytes("DISPLACED", file_with_markers({10}));
    // The marker is found at 10 and the block written at 10 + 6 = 16, so the marker itself is not
    // overwritten.
    EXPECT_EQ(patch("DISPLACED", 0, 6), 0);
    EXPECT_EQ(read_bytes("DISPLACED")[16], 'M') << "the block goes at position plus displacement";
}

TEST(ExecutablePatch, NoMarkerMissingFileAndReadOnlyFile) {
    TempFolder folder;
    std::vector<uint8_t> plain = file_with_markers({});
    write_bytes("PLAIN", plain);
    EXPECT_EQ(patch("PLAIN", 0), 3);
    EXPECT_EQ(read_bytes("PLAIN"), plain) << "byte for byte unchanged";
    EXPECT_EQ(patch("PLAIN", 40), 3) << "a known position without the marker, and none elsewhere";
    EXPECT_EQ(read_bytes("PLAIN"), plain);
    EXPECT_EQ(patch("ABSENT", 0), 1);

    write_bytes("LOCKED", file_with_markers({10}));
    ::chmod("LOCKED", 0444);
    ::chmod(folder.path().c_str(), 0755);
    // Root may write any file: the read-only case is tried as an ordinary user.
    pid_t pid = fork();
    // The child reports through its exit status, with 9 for a failure to give up root, which patch
    // does not return here. It leaves by _exit, so that the test program's exit handlers and
    // buffered output do not run a second time.
    if (pid == 0) {
        if (geteuid() == 0 && setuid(65534) != 0) _exit(9);
        _exit(patch(folder.file("LOCKED"), 0));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(read_bytes("LOCKED"), file_with_markers({10}));
}

TEST(ExecutablePatch, RunningProgramPatchesItselfAndKeepsItsMode) {
    TempFolder folder;
    // Works on a copy, so the built self_patcher keeps its value of 0 for the next run.
    std::filesystem::copy_file(std::string(LUMIVOX_TEST_DIR) + "/self_patcher", "patcher");
    ::chmod("patcher", 0750);
    RunResult r = run(folder.file("patcher"), {"show"});
    EXPECT_EQ(r.out, "0\n");
    // Linux refuses to open a running executable for writing, so the new contents have to reach
    // the name by way of another file. That is why the mode and the folder's contents are checked
    // afterwards.
    r = run(folder.file("patcher"), {"patch", "123456"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "0\n");
    r = run(folder.file("patcher"), {"show"});
    EXPECT_EQ(r.out, "123456\n") << "started again, it reads the new value";
    struct stat st;
    ASSERT_EQ(stat("patcher", &st), 0);
    // 0750 is not a mode a new file would get by default, so a replacement that did not take over
    // the old mode would show.
    EXPECT_EQ(st.st_mode & 0777, 0750u);
    for (auto& entry : std::filesystem::directory_iterator("."))
        EXPECT_EQ(entry.path().filename(), "patcher") << "no copy is left behind";
}
