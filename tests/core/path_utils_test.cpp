// Path splitting, DOS names on the host, and the file copies.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/file_copies.h"
#include "core/path_utils.h"
#include "core/replacing_file.h"
#include "platform/dos/dos_paths.h"
#include "tests/support/lvp_bytes.h"
#include "tests/support/temp_folder.h"

using namespace core;
using namespace testing_support;

// Checks the path splitting, the lookup of DOS names and the file copies by their results. The
// splitting case needs no disk: a table of paths goes through four functions that must agree on
// where the folder and the extension end. The DOS name case looks names up among files that differ
// only in case. The copy cases follow byte contents through copy, append, move and replace, first
// inside one temporary folder and then from another file system.
TEST(PathUtils, SplitsDosPaths) {
    struct Case {
        const char *path, *dir, *name_ext, *base, *stripped;
    };
    // The folder part ends after the last backslash, slash or drive colon and keeps that
    // character, so D:NAME.X gives D: and NAME.X. A dot starts an extension only after that point:
    // DIR.V2\FILE has none and strip_extension returns it whole.
    const Case cases[] = {
        {"C:\\SHOW\\INTRO.SLD", "C:\\SHOW\\", "INTRO.SLD", "INTRO", "C:\\SHOW\\INTRO"},
        {"C:\\SHOW\\MYFILE.LVP", "C:\\SHOW\\", "MYFILE.LVP", "MYFILE", "C:\\SHOW\\MYFILE"},
        {"MYFILE", "", "MYFILE", "MYFILE", "MYFILE"},
        {"VERYLONGNAME.LVP", "", "VERYLONGNAME.LVP", "VERYLONGNAME", "VERYLONGNAME"},
        {"slides/introduction.sld", "slides/", "introduction.sld", "introduction",
         "slides/introduction"},
        {"D:NAME.X", "D:", "NAME.X", "NAME", "D:NAME"},
        {"DIR.V2\\FILE", "DIR.V2\\", "FILE", "FILE", "DIR.V2\\FILE"},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(dir_of(c.path), c.dir);
        EXPECT_EQ(name_ext_of(c.path), c.name_ext);
        EXPECT_EQ(base_name_of(c.path), c.base);
        EXPECT_EQ(strip_extension(c.path), c.stripped);
    }
    // The presentation's folder is put only before a bare slide name. A name with a drive or
    // folder of its own is taken as it stands, so SLIDES\ONE is not joined to shows/.
    EXPECT_EQ(slide_file_path("C:\\SHOWS\\DEMO", "TITLE"), "C:\\SHOWS\\TITLE.SLD");
    EXPECT_EQ(slide_file_path("C:\\SHOWS\\DEMO", "D:\\ART\\LOGO"), "D:\\ART\\LOGO.SLD");
    EXPECT_EQ(slide_file_path("DEMO", "TITLE"), "TITLE.SLD");
    EXPECT_EQ(slide_file_path("shows/DEMO", "SLIDES\\ONE"), "SLIDES\\ONE.SLD");
}

TEST(DosNames, ResolveCaseInsensitivelyWithExactMatchFirst) {
    TempFolder folder;
    ::mkdir("slides", 0755);
    write_bytes("slides/one.sld", {1});
    // Three names that differ only in case, so the host file system must tell case apart. Capitals
    // come first in byte order, which puts MIXED.SLD ahead of Mixed.SLD.
    write_bytes("Mixed.SLD", {2});
    write_bytes("MIXED.SLD", {3});
    write_bytes("mixed.sld", {4});
    EXPECT_EQ(platform::dos::host_path("SLIDES\\ONE.SLD"), "slides/one.sld");
    EXPECT_EQ(platform::dos::host_path("mixed.sld"), "mixed.sld") << "an exact match wins";
    EXPECT_EQ(platform::dos::host_path("MiXeD.sLd"), "MIXED.SLD") << "first variant in byte order";
    EXPECT_EQ(platform::dos::host_path("SLIDES\\NEW.SLD"), "slides/NEW.SLD")
        << "a new file goes into the resolved folder under its own name";
    EXPECT_EQ(platform::dos::host_path(folder.path() + "\\SLIDES/ONE.SLD"),
              folder.path() + "/slides/one.sld");
    // The variable names the host folder that stands for drive Q. It is unset again below, because
    // the next check needs a drive without one.
    setenv("LUMIVOX_DRIVE_Q", folder.path().c_str(), 1);
    EXPECT_EQ(platform::dos::host_path("Q:\\SLIDES\\ONE.SLD"), folder.path() + "/slides/one.sld");
    unsetenv("LUMIVOX_DRIVE_Q");
    // The result is in small letters because the host's own /tmp is found regardless of case.
    EXPECT_EQ(platform::dos::host_path("Q:\\TMP"), "/tmp") << "an unset drive is the root";
    EXPECT_TRUE(platform::dos::file_exists("SLIDES\\ONE.SLD"));
    EXPECT_FALSE(platform::dos::file_exists("SLIDES")) << "a folder is no file";
}

TEST(FileUtils, CopyAppendMoveAndReplace) {
    TempFolder folder;
    std::vector<uint8_t> big(200000);
    // The pattern repeats only after 256 bytes, as 7 is odd; i = 37 gives 259, stored as 3.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<uint8_t>(i * 7);
    write_bytes("SRC", big);
    // Ten old bytes: a copy that added to them would leave 200010 bytes instead of 200000.
    write_bytes("DST", {9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
    EXPECT_TRUE(copy_file("SRC", "DST"));
    EXPECT_EQ(read_bytes("DST"), big) << "the destination is emptied first";
    EXPECT_TRUE(append_file("SRC", "DST"));
    EXPECT_EQ(read_bytes("DST").size(), 2 * big.size());
    // Appending to a file that does not exist creates it.
    EXPECT_TRUE(append_file("SRC", "NEW"));
    EXPECT_EQ(read_bytes("NEW"), big);
    EXPECT_FALSE(copy_file("NOSUCH", "X"));
    EXPECT_FALSE(copy_file("SRC", "nofolder/X"));

    EXPECT_TRUE(move_file("NEW", "MOVED"));
    EXPECT_FALSE(platform::dos::file_exists("NEW"));
    EXPECT_EQ(read_bytes("MOVED"), big);

    write_bytes("OLD", {1});
    EXPECT_TRUE(replace_file("MOVED", "OLD"));
    EXPECT_EQ(read_bytes("OLD"), big);
    EXPECT_FALSE(replace_file("GONE", "OLD"));
    EXPECT_EQ(read_bytes("OLD"), big) << "a failed replace leaves the destination";
}

TEST(FileUtils, MoveAndReplaceAcrossFileSystems) {
    // /dev/shm is a separate file system on Linux; where it is missing the case says so.
    struct stat shm;
    if (stat("/dev/shm", &shm) != 0) GTEST_SKIP() << "no /dev/shm here";
    TempFolder folder;
    // The process id keeps test programs that run side by side from sharing this file.
    std::string other = "/dev/shm/lumivox-move-" + std::to_string(getpid());
    write_bytes(other, {1, 2, 3});
    // A rename cannot cross file systems, so the move has to carry the bytes over and remove the
    // source.
    EXPECT_TRUE(move_file(other, "HERE"));
    EXPECT_EQ(read_bytes("HERE"), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_FALSE(platform::dos::file_exists(other));
    write_bytes(other, {4});
    EXPECT_TRUE(replace_file(other, "HERE"));
    EXPECT_EQ(read_bytes("HERE"), (std::vector<uint8_t>{4}));
    std::remove(other.c_str());
}
