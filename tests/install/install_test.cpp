// Every program's --help and --version, and an installation staged with make install: the
// programs run from that tree alone, the designer finds its help there, the manual pages render
// without warnings, and make uninstall takes it all away again.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "tests/support/lvp_bytes.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_snapshot.h"
#include "tools/sld_writer.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

const char* const kPrograms[] = {"lumishow", "lumiedit",  "lumicomp", "lumimake",
                                 "lumidump", "lumicheck", "lumipdf"};
const char* const kTools[] = {"sldraw", "sldtext", "lvptext", "lumihelp"};
const char* const kPages[] = {"lumishow.1",  "lumiedit.1", "lumicomp.1", "lumimake.1", "lumidump.1",
                              "lumicheck.1", "lumiweb.1",  "lumipdf.1",  "lumivox.5"};

std::vector<std::string> names_in(const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder))
        out.push_back(e.path().filename().string());
    return out;
}

} // namespace

TEST(StandardOptions, EveryProgramAnswersHelpAndVersionAndTouchesNoFile) {
    std::vector<std::string> all(std::begin(kPrograms), std::end(kPrograms));
    all.insert(all.end(), std::begin(kTools), std::end(kTools));
    struct Case {
        std::vector<std::string> args;
        const char* starts; // what the answer begins with, after the name
    };
    const Case cases[] = {
        {{"--version"}, " (Lumivox) 1.00\n"},
        {{"--help"}, ""},
        {{"SHOW", "--help"}, ""},
    };
    for (const std::string& p : all)
        for (const Case& c : cases) {
            SCOPED_TRACE(p + " " + c.args.back());
            TempFolder folder;
            RunOptions here;
            here.cwd = folder.path();
            here.env = {"LUMIVOX_DISPLAY=headless"};
            RunResult r = run(program(p), c.args, here);
            EXPECT_EQ(r.status, 0) << r.err;
            if (c.args.back() == "--version") {
                EXPECT_EQ(r.out, p + c.starts);
            } else {
                EXPECT_EQ(r.out.rfind("Usage: " + p + " ", 0), 0u) << r.out;
                EXPECT_NE(r.out.find("See " + p + "(1)."), std::string::npos);
            }
            EXPECT_TRUE(names_in(folder.path()).empty()) << "no file is touched";
        }
}

TEST(Install, AStagedTreeWorksAloneAndUninstallEmptiesIt) {
    TempFolder folder;
    const std::string tree = folder.file("tree");
    const std::string make = "make -s -C " + std::string(LUMIVOX_SOURCE_DIR) +
                             " BUILD=" + std::string(LUMIVOX_BIN_DIR) + "/.. DESTDIR=" + tree +
                             " PREFIX=/usr ";
    ASSERT_EQ(std::system((make + "install > install.log 2>&1").c_str()), 0)
        << read_text(folder.file("install.log"));
    const std::string bin = tree + "/usr/bin/";
    for (const char* p : kPrograms) {
        RunResult r = run(bin + p, {"--version"});
        EXPECT_EQ(r.out, std::string(p) + " (Lumivox) 1.00\n") << p;
    }

    // A show compiled, made into a program and played with the installed programs alone.
    fs::create_directories(folder.file("show"));
    tools::SldBytes()
        .header(639, 479)
        .rectangle(10, 10, 600, 400)
        .end()
        .write(folder.file("show/A.SLD"));
    LvpBytes::plain(1).slide(1, "A").exit(1).end().write(folder.file("show/SHOW.LVP"));
    std::ofstream(folder.file("show/click.txt")) << "snap start\nclick 320 240\n";
    RunOptions show;
    show.cwd = folder.file("show");
    show.env = {"LUMIVOX_DISPLAY=headless", "LUMIVOX_CLOCK=virtual",
                "LUMIVOX_INPUT=" + folder.file("show/click.txt")};
    EXPECT_EQ(run(bin + "lumishow", {"SHOW"}, show).status, 0);
    EXPECT_EQ(run(bin + "lumicomp", {"SHOW", "PACKED"}, show).status, 0);
    EXPECT_EQ(run(bin + "lumimake", {"PACKED", "selfrun"}, show).status, 0)
        << "lumimake finds the installed player beside itself";
    EXPECT_EQ(run(folder.file("show/SELFRUN"), {}, show).status, 0) << "named in capitals";
    EXPECT_EQ(run(bin + "lumicheck", {"SHOW"}, show).status, 0);

    // The designer finds its help in share/lumivox: the opening page is there.
    std::ofstream(folder.file("show/edit.txt"))
        << "snap opening\nkey Enter\nkey F1\nsnap help\nkey Esc\nkey Q\nkey Enter\n";
    RunOptions edit = show;
    edit.env = {"LUMIVOX_DISPLAY=headless", "LUMIVOX_CLOCK=virtual",
                "LUMIVOX_INPUT=" + folder.file("show/edit.txt"),
                "LUMIVOX_SNAPSHOTS=" + folder.file("show")};
    EXPECT_EQ(run(bin + "lumiedit", {}, edit).status, 0);
    EXPECT_TRUE(lines_hold(file_lines(folder.file("show/opening.txt")),
                           "Welcome to the Lumivox Presentation Designer"));
    EXPECT_TRUE(lines_hold(file_lines(folder.file("show/help.txt")),
                           "The bar at the top holds the designer's menus"))
        << "F1 at the bar";

    // Each manual page renders, with neither man nor mandoc finding anything to warn of.
    for (const char* page : kPages) {
        SCOPED_TRACE(page);
        const std::string section = std::string("man") + (page[std::strlen(page) - 1]);
        const std::string path = tree + "/usr/share/man/" + section + "/" + page;
        ASSERT_TRUE(fs::exists(path));
        std::string shown = command_output("MANWIDTH=80 man --warnings -l " + path + " 2> " +
                                           folder.file("man.err"));
        EXPECT_NE(shown.find("NAME"), std::string::npos);
        EXPECT_NE(shown.find("SEE ALSO"), std::string::npos);
        EXPECT_EQ(read_text(folder.file("man.err")), "");
        EXPECT_EQ(command_output("mandoc -T lint -W warning " + path + " 2>&1"), "");
    }

    ASSERT_EQ(std::system((make + "uninstall > uninstall.log 2>&1").c_str()), 0)
        << read_text(folder.file("uninstall.log"));
    EXPECT_TRUE(names_in(tree).empty()) << "nothing is left in the tree";
}
