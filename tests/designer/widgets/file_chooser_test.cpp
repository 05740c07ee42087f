// The file chooser on the headless host over real folders: what a listing holds and in which
// order, walking down and up, the path it returns, the current directory put back on every way
// out, and names and folders that a DOS machine never had.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "designer/widgets/file_chooser.h"
#include "platform/backends/headless_host.h"
#include "platform/dos/directory_search.h"
#include "platform/textui/text_kit.h"
#include "platform/textui/windows.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_snapshot.h"

using namespace testing_support;
namespace fs = std::filesystem;
namespace ui = platform::textui;

TEST(DosWildcards, MatchAsDosMatches) {
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    };
    const Case cases[] = {
        {"DEMO.LVP", "*.LVP", true},
        {"demo.lvp", "*.LVP", true},
        {"q1.2024.LVP", "*.LVP", true},
        {"DEMO.LVPX", "*.LVP", false},
        {"DEMO.LV", "*.LVP", false},
        {"README", "*.*", true},
        {"README", "*", true},
        {"A.B", "*", false},
        {"DEMO1.LVP", "DEMO?.LVP", true},
        {"DEMO.LVP", "DEMO?.LVP", true},
        {"DEMO12.LVP", "DEMO?.LVP", false},
        {"SHOW.LVP", "S*.L?P", true},
        {"TITLE.SLD", "*.LVP", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::dos::matches_wildcard(c.name, c.pattern), c.matches)
            << c.name << " against " << c.pattern;
}

namespace {

class FileChooser : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("LUMIVOX_SNAPSHOTS", folder.path().c_str(), 1);
        fs::create_directories(folder.file("work/sub"));
        fs::create_directories(folder.file("work/ABC"));
        fs::create_directories(folder.file("work/.hidden_folder"));
        for (const char* f : {"work/show.lvp", "work/ABC.LVP", "work/ABCD.LVP", "work/sub/SHOW.LVP",
                              "work/.secret.lvp", "work/notes.txt"})
            std::ofstream(folder.file(f)) << "x";
        start = folder.file("work");
        fs::current_path(start);
    }
    void TearDown() override {
        ui::text_kit_end();
        unsetenv("LUMIVOX_SNAPSHOTS");
    }

    // The chooser as the designer calls it, under a script; the path or "" (and the code).
    std::string choose(const std::string& script, const char* wanted = "*.LVP") {
        platform::backends::install_headless_host(script);
        EXPECT_TRUE(ui::text_kit_init());
        ui::clear_screen(0x07);
        const char* p =
            designer::choose_file(5, 14, 17, 66, 0, 0x1F, 0x17, 0x70, true, wanted, nullptr);
        code = ui::error_code();
        return p ? p : "";
    }
    std::vector<std::string> rows(const std::string& name) {
        return file_lines(folder.file(name + ".txt"));
    }
    // The list's inside, row by row, as one text.
    std::string listing(const std::string& name) {
        std::string all;
        std::vector<std::string> r = rows(name);
        for (size_t i = 6; i < 17 && i < r.size(); ++i)
            all += r[i] + "\n";
        return all;
    }

    TempFolder folder;
    std::string start;
    int code = -1;
};

} // namespace

TEST_F(FileChooser, ListsFoldersAndMatchingFilesInByteOrderAndHidesDotNames) {
    EXPECT_EQ(choose("snap list\nkey Esc\n"), "");
    EXPECT_EQ(code, 1) << "Esc cancels";
    std::vector<std::string> r = rows("list");
    ASSERT_EQ(r.size(), 25u);
    EXPECT_NE(r[5].find(" " + start + "/*.LVP "), std::string::npos) << r[5];
    // Folders first, then files, each in byte order: capitals before small letters.
    std::string l = listing("list");
    const char* order[] = {"..\\", ".\\", "ABC\\", "sub\\", "ABC.LVP", "ABCD.LVP", "show.lvp"};
    size_t at = 0;
    for (const char* entry : order) {
        size_t found = l.find(std::string(" ") + entry, at);
        ASSERT_NE(found, std::string::npos) << entry << " in\n" << l;
        at = found + 1;
    }
    for (const char* hidden : {"secret", "hidden_folder", "notes.txt"})
        EXPECT_EQ(l.find(hidden), std::string::npos) << hidden;
    EXPECT_EQ(fs::current_path(), start);
}

TEST_F(FileChooser, WalksDownAndUpAndReturnsTheFullPath) {
    // sub\ is the fourth entry of the first listing (after ..\, .\ and ABC\), End is SHOW.LVP
    // in sub; Home is ..\ in sub.
    const std::string to_sub = "key Home\nkey Right\nkey Right\nkey Right\nkey Enter\n";
    std::string path = choose(to_sub + "snap sub\nkey Home\nkey Enter\nsnap up\n" + to_sub +
                              "key End\nkey Enter\n");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(path, start + "/sub/SHOW.LVP");
    EXPECT_NE(rows("sub")[5].find(start + "/sub/*.LVP"), std::string::npos);
    EXPECT_NE(listing("sub").find("SHOW.LVP"), std::string::npos);
    EXPECT_NE(listing("up").find("show.lvp"), std::string::npos) << "..\\ lists the parent";
    EXPECT_EQ(fs::current_path(), start) << "the current directory is put back";

    // .\ lists the same directory again; a file in the first listing.
    EXPECT_EQ(choose("key Right\nkey Enter\nkey End\nkey Enter\n"), start + "/show.lvp");
}

TEST_F(FileChooser, DirectoryPartsOfWhatIsWanted) {
    struct Case {
        const char* wanted;
        const char* title; // what the title holds
        int code;
    };
    const Case cases[] = {
        {"sub\\*.lvp", "/sub/*.LVP ", 1},
        {"SUB/*.LVP", "/sub/*.LVP ", 1},
        {"\\*.LVP", " /*.LVP ", 1},
        {"nosuch\\*.LVP", nullptr, designer::kErrorNoDirectory},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wanted);
        fs::remove(folder.file("list.txt"));
        EXPECT_EQ(choose("snap list\nkey Esc\n", c.wanted), "");
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(fs::current_path(), start);
        if (!c.title) {
            EXPECT_FALSE(fs::exists(folder.file("list.txt"))) << "no list is shown";
            continue;
        }
        EXPECT_NE(rows("list")[5].find(c.title), std::string::npos) << rows("list")[5];
    }
    // The root has no parent entry.
    choose("snap root\nkey Esc\n", "\\*.LVP");
    EXPECT_EQ(listing("root").find("..\\"), std::string::npos);
}

TEST_F(FileChooser, LongNamesAreShortenedOnTheListButChooseTheRealFile) {
    const std::string name = "a_presentation_with_a_very_long_name.lvp";
    fs::create_directories(folder.file("long"));
    std::ofstream(folder.file("long/" + name)) << "x";
    std::string path = choose("snap list\nkey End\nkey Enter\n", "..\\long\\*.LVP");
    EXPECT_EQ(path, folder.file("long/" + name));
    EXPECT_NE(listing("list").find("a_presentation_with..."), std::string::npos) << listing("list");
    EXPECT_EQ(fs::current_path(), start);
}

TEST_F(FileChooser, FoldersComeFirstAndABigFolderIsReachedByTypingAName) {
    fs::create_directories(folder.file("big/sub"));
    fs::create_directories(folder.file("big/zeta"));
    for (int i = 0; i < 2000; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "big/slide%04d.sld", i);
        std::ofstream(folder.file(name)) << "x";
    }
    std::ofstream(folder.file("big/agenda.sld")) << "x";
    struct Case {
        const char* name;
        const char* keys;
        const char* chosen; // in big/
    };
    const Case cases[] = {
        // ..\, .\, sub\, zeta\, then agenda.sld: the folders before every file.
        {"folders first", "key Home\nkey Right\nkey Right\nkey Right\nkey Right\nkey Enter\n",
         "agenda.sld"},
        {"every entry is there: End is the last of 2,005", "key End\nkey Enter\n", "slide1999.sld"},
        // Letters typed together spell a name; the bar goes to the first entry it begins.
        {"a name near the end by its first letters", "text slide1987\nkey Enter\n",
         "slide1987.sld"},
        {"in either case", "text SLIDE19\nkey Enter\n", "slide1900.sld"},
        // A pause of more than a second starts a new name: the s after it is a first letter
        // again, and goes on from where the bar stands.
        {"a pause starts again", "text slide1987\nticks 20\ntext s\nkey Enter\n", "slide1988.sld"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = choose(std::string("snap list\n") + c.keys, "..\\big\\*.SLD");
        EXPECT_EQ(path, folder.file(std::string("big/") + c.chosen));
    }
    const std::string shown = listing("list");
    EXPECT_LT(shown.find("zeta\\"), shown.find("agenda.sld")) << shown;
    EXPECT_EQ(fs::current_path(), start);
}

TEST_F(FileChooser, ALongPathIsGivenWhole) {
    std::string deep = "deep/" + std::string(80, 'd') + "/" + std::string(80, 'e');
    fs::create_directories(folder.file(deep));
    std::ofstream(folder.file(deep + "/SHOW.LVP")) << "x";
    // The limit is on what the designer stores of a path, not on the path chosen.
    std::string path = choose("key End\nkey Enter\n", ("..\\" + deep + "\\*.LVP").c_str());
    EXPECT_EQ(path, folder.file(deep + "/SHOW.LVP"));
    EXPECT_EQ(fs::current_path(), start);
}
