// Every program's --help and --version, and an installation staged with make install: the
// programs run from that tree alone, the designer finds its help there, the manual pages render
// without warnings, and make uninstall takes it all away again.
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "tests/support/lvp_bytes.h"
#include "tests/support/picture.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_snapshot.h"
#include "tools/sld_writer.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

const char* const kPrograms[] = {"lumishow",  "lumiedit", "lumicomp", "lumimake", "lumidump",
                                 "lumicheck", "lumipdf",  "lumilog",  "sldlib",   "sldimport"};
const char* const kTools[] = {"sldraw", "sldtext", "lvptext", "lumihelp"};
// The last character of a name is its manual section, from which the installed path is built
// below: lumivox.5 is looked for in man5.
const char* const kPages[] = {"lumishow.1", "lumiedit.1",  "lumicomp.1", "lumimake.1",
                              "lumidump.1", "lumicheck.1", "lumiweb.1",  "lumipdf.1",
                              "sldtext.1",  "sldraw.1",    "lvptext.1",  "lumihelp.1",
                              "lumilog.1",  "lumivox.5",   "sldlib.1",   "sldimport.1"};

// The lines of the first literal block of a manual page's EXAMPLES section.
std::string page_example(const std::string& page) {
    std::istringstream in(read_text(page));
    std::string line, example;
    bool in_examples = false, in_block = false;
    while (std::getline(in, line)) {
        // Each new section heading sets the flag afresh, so a literal block in another section is
        // passed over.
        if (line.rfind(".Sh ", 0) == 0) in_examples = line == ".Sh EXAMPLES";
        if (!in_examples) continue;
        if (line.rfind(".Bd -literal", 0) == 0) {
            in_block = true;
        } else if (in_block && line == ".Ed") {
            // Returning at the first .Ed leaves later blocks out. The .Bd and .Ed lines are not
            // part of the text.
            return example;
        } else if (in_block) {
            example += line + "\n";
        }
    }
    // Reached when no block was closed: the text is empty if none was opened.
    return example;
}

// Lists direct entries in no set order and does not descend into folders. The folder must exist,
// as the iterator throws otherwise.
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
    // The last case names a presentation that the empty folder does not hold, so --help has to be
    // answered before the name is looked up.
    const Case cases[] = {
        {{"--version"}, " (Lumivox) 1.00\n"},
        {{"--help"}, ""},
        {{"SHOW", "--help"}, ""},
    };
    for (const std::string& p : all)
        for (const Case& c : cases) {
            SCOPED_TRACE(p + " " + c.args.back());
            // A new folder for each run, so a file left by one program cannot be blamed on the
            // next.
            TempFolder folder;
            RunOptions here;
            here.cwd = folder.path();
            here.env = {"LUMIVOX_DISPLAY=headless"};
            RunResult r = run(program(p), c.args, here);
            EXPECT_EQ(r.status, 0) << r.err;
            if (c.args.back() == "--version") {
                // The whole output is compared, so an extra line fails; the help is checked by its
                // first words and its closing reference.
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
    // DESTDIR puts the files under the tree while PREFIX stays /usr, so a program ends up at
    // tree/usr/bin. The trailing space lets a target be appended, and install and uninstall thus
    // get the same settings.
    const std::string make = "make -s -C " + std::string(LUMIVOX_SOURCE_DIR) +
                             " BUILD=" + std::string(LUMIVOX_BIN_DIR) + "/.. DESTDIR=" + tree +
                             " PREFIX=/usr ";
    // The shell writes the log to a relative name and the failure message reads it from the
    // temporary folder, so that folder has to be the current one for the log to show.
    ASSERT_EQ(std::system((make + "install > install.log 2>&1").c_str()), 0)
        << read_text(folder.file("install.log"));
    const std::string bin = tree + "/usr/bin/";
    for (const char* p : kPrograms) {
        RunResult r = run(bin + p, {"--version"});
        EXPECT_EQ(r.out, std::string(p) + " (Lumivox) 1.00\n") << p;
    }
    for (const char* p : kTools) {
        RunResult r = run(bin + p, {"--version"});
        EXPECT_EQ(r.out, std::string(p) + " (Lumivox) 1.00\n") << p;
    }

    // The manual pages' own examples, made with the installed tools: a slide that draws, and a
    // presentation with nothing wrong but the slides it names.
    fs::create_directories(folder.file("made"));
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before sldtext reads it. The other scripts here rely on the same thing.
    std::ofstream(folder.file("made/hello.txt"))
        << page_example(tree + "/usr/share/man/man1/sldtext.1");
    std::ofstream(folder.file("made/show.txt"))
        << page_example(tree + "/usr/share/man/man1/lvptext.1");
    RunOptions made;
    made.cwd = folder.file("made");
    RunResult slide = run(bin + "sldtext", {"hello.txt", "hello.sld"}, made);
    EXPECT_EQ(slide.status, 0) << slide.err;
    // An exit status of 0 is not enough: sldtext also succeeds when it warns of characters left
    // blank.
    EXPECT_EQ(slide.err, "");
    EXPECT_EQ(run(bin + "sldraw", {"hello.sld", "hello.png"}, made).status, 0);
    const Picture hello = read_picture(folder.file("made/hello.png"));
    ASSERT_FALSE(hello.empty());
    // Counts the pixels that are not black, since a blank picture would also have been written
    // with status 0.
    size_t lit = 0;
    for (uint32_t px : hello.rgb)
        lit += px != 0;
    EXPECT_GT(lit, 1000u) << "the example draws";
    EXPECT_EQ(run(bin + "lvptext", {"show.txt", "SHOW"}, made).status, 0);
    // The example presentation names slides title and end, so both must exist before lumicheck can
    // find nothing wrong. The slide just made serves as both.
    fs::copy_file(folder.file("made/hello.sld"), folder.file("made/title.sld"));
    fs::copy_file(folder.file("made/hello.sld"), folder.file("made/end.sld"));
    RunResult checked = run(bin + "lumicheck", {"SHOW"}, made);
    EXPECT_EQ(checked.status, 0) << checked.out;

    // A show compiled, made into a program and played with the installed programs alone.
    fs::create_directories(folder.file("show"));
    tools::SldBytes()
        .header(639, 479)
        .rectangle(10, 10, 600, 400)
        .end()
        .write(folder.file("show/A.SLD"));
    LvpBytes::plain(1).slide(1, "A").exit(1).end().write(folder.file("show/SHOW.LVP"));
    // The click lands on the slide's exit control, so the show ends by itself with status 0 and no
    // one at the screen.
    std::ofstream(folder.file("show/click.txt")) << "snap start\nclick 320 240\n";
    RunOptions show;
    show.cwd = folder.file("show");
    show.env = {"LUMIVOX_DISPLAY=headless", "LUMIVOX_CLOCK=virtual",
                "LUMIVOX_INPUT=" + folder.file("show/click.txt")};
    EXPECT_EQ(run(bin + "lumishow", {"SHOW"}, show).status, 0);
    // The steps form a chain: lumicomp turns SHOW into PACKED, lumimake turns PACKED into selfrun,
    // and selfrun then plays under the same click script.
    EXPECT_EQ(run(bin + "lumicomp", {"SHOW", "PACKED"}, show).status, 0);
    EXPECT_EQ(run(bin + "lumimake", {"PACKED", "selfrun"}, show).status, 0)
        << "lumimake finds the installed player beside itself";
    EXPECT_EQ(run(folder.file("show/selfrun"), {}, show).status, 0) << "named as typed";
    EXPECT_EQ(run(bin + "lumicheck", {"SHOW"}, show).status, 0);

    // The designer finds its help in share/lumivox: the opening page is there.
    std::ofstream(folder.file("show/edit.txt"))
        << "snap opening\nkey Enter\nkey F1\nsnap help\nkey Esc\nkey Q\nkey Enter\n";
    RunOptions edit = show;
    // Replaces the whole environment taken over from the show, so the click script is gone and
    // only the working folder is kept.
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
        // Adding one character to a string appends it, so lumishow.1 gives man1.
        const std::string section = std::string("man") + (page[std::strlen(page) - 1]);
        const std::string path = tree + "/usr/share/man/" + section + "/" + page;
        ASSERT_TRUE(fs::exists(path));
        // Warnings go to a file of their own, so they can be required to be empty while the
        // rendered text is searched. The fixed width keeps the layout independent of the terminal.
        std::string shown = command_output("MANWIDTH=80 man --warnings -l " + path + " 2> " +
                                           folder.file("man.err"));
        EXPECT_NE(shown.find("NAME"), std::string::npos);
        EXPECT_NE(shown.find("SEE ALSO"), std::string::npos);
        EXPECT_EQ(read_text(folder.file("man.err")), "");
        // Standard error is merged in, so the comparison with an empty text covers whatever mandoc
        // has to say.
        EXPECT_EQ(command_output("mandoc -T lint -W warning " + path + " 2>&1"), "");
        if (std::string(page) == "lumishow.1") {
            // The source as one line: the page breaks its lines where it likes.
            std::string words;
            // Runs of white space become one space, so a phrase split over two source lines is
            // still found. The cast matters because isspace is undefined for a negative char,
            // which a byte above 127 can be.
            for (char c : read_text(path))
                if (!std::isspace(static_cast<unsigned char>(c)))
                    words += c;
                else if (!words.empty() && words.back() != ' ')
                    words += ' ';
            EXPECT_NE(words.find("closing the window does the same"), std::string::npos)
                << "how a show is left, in the window too";
            EXPECT_NE(words.find("Esc does not end a show"), std::string::npos);
        }
    }

    ASSERT_EQ(std::system((make + "uninstall > uninstall.log 2>&1").c_str()), 0)
        << read_text(folder.file("uninstall.log"));
    // The folders must be gone too, not just the files, while the tree itself has to remain for
    // the listing to work. The logs lie outside it.
    EXPECT_TRUE(names_in(tree).empty()) << "nothing is left in the tree";
}

TEST(Install, TheKioskUnitStartsAMadeShowAndPassesVerify) {
    TempFolder folder;
    // No DESTDIR here: the prefix is a real path in the temporary folder, so the paths written
    // into the unit exist when systemd-analyze checks them.
    const std::string prefix = folder.file("usr");
    const std::string make = "make -s -C " + std::string(LUMIVOX_SOURCE_DIR) +
                             " BUILD=" + std::string(LUMIVOX_BIN_DIR) + "/.. PREFIX=" + prefix +
                             " ";
    ASSERT_EQ(std::system((make + "install > install.log 2>&1").c_str()), 0)
        << read_text(folder.file("install.log"));
    const std::string unit = prefix + "/share/lumivox/lumivox-kiosk@.service";
    const std::string text = read_text(unit);
    // A line break at both ends makes the match cover a whole line, so a commented or longer
    // setting does not pass. The watchdog's value is left open.
    EXPECT_NE(text.find("\nRestart=always\n"), std::string::npos);
    EXPECT_NE(text.find("\nType=notify\n"), std::string::npos) << "ready when it shows";
    EXPECT_NE(text.find("\nWatchdogSec="), std::string::npos) << "restarted when it hangs";
    // systemd replaces %i with the text after the @ in the unit's name, so lumivox-kiosk@booth
    // starts bin/booth under the prefix.
    EXPECT_NE(text.find("\nExecStart=" + prefix + "/bin/%i\n"), std::string::npos) << text;

    // A made show installed as the unit expects it, and the unit checked for that instance.
    fs::create_directories(folder.file("show"));
    tools::SldBytes()
        .header(639, 479)
        .rectangle(10, 10, 600, 400)
        .end()
        .write(folder.file("show/A.SLD"));
    LvpBytes::plain(1).slide(1, "A").exit(1).end().write(folder.file("show/SHOW.LVP"));
    RunOptions here;
    here.cwd = folder.file("show");
    here.env = {"LUMIVOX_DISPLAY=headless"};
    // lumimake names its output as typed.
    ASSERT_EQ(run(prefix + "/bin/lumimake", {"SHOW", prefix + "/bin/booth"}, here).status, 0);
    ASSERT_TRUE(fs::exists(prefix + "/bin/booth"));
    if (command_output("command -v systemd-analyze").empty()) {
        // Skipping returns from the test, so the steps below run only where systemd-analyze
        // exists.
        GTEST_SKIP() << "systemd-analyze is not installed";
    }
    // The template is copied under an instance's name, since systemd takes the instance from the
    // file name. The exit status is appended to the output, so an answer of exactly "rc=0" means
    // success without a single message.
    auto verify = [&](const std::string& instance) {
        const std::string copy = folder.file("lumivox-kiosk@" + instance + ".service");
        fs::copy_file(unit, copy, fs::copy_options::overwrite_existing);
        return command_output("systemd-analyze verify " + copy + " 2>&1; echo rc=$?");
    };
    EXPECT_EQ(verify("booth"), "rc=0\n");
    // The fetch-and-swap recipe's service and timer, beside it.
    for (const char* kind : {".service", ".timer"}) {
        const std::string copy = folder.file(std::string("lumivox-fetch@booth") + kind);
        fs::copy_file(prefix + "/share/lumivox/lumivox-fetch@" + kind, copy);
        EXPECT_EQ(command_output("systemd-analyze verify " + copy + " 2>&1; echo rc=$?"), "rc=0\n")
            << kind;
    }
    EXPECT_TRUE(fs::exists(prefix + "/bin/lumivox-fetch"));
    EXPECT_NE(verify("ABSENT").find("ABSENT is not executable"), std::string::npos)
        << "the check would see a show that is not there";
    // What the unit starts is a kiosk: its Exit control no longer ends the show.
    std::ofstream(folder.file("show/exit.txt")) << "click 320 240\nsnap after\n";
    here.env = {"LUMIVOX_DISPLAY=headless", "LUMIVOX_CLOCK=virtual", "LUMIVOX_KIOSK=120",
                "LUMIVOX_INPUT=" + folder.file("show/exit.txt")};
    EXPECT_EQ(run(prefix + "/bin/booth", {}, here).status, 3) << "the script ran out first";
    // Removes LUMIVOX_KIOSK by its position, the third entry, so the order of the list above must
    // not change. The next run then depends on --kiosk alone, and the last has neither.
    here.env.erase(here.env.begin() + 2);
    EXPECT_EQ(run(prefix + "/bin/booth", {"--kiosk"}, here).status, 3) << "--kiosk, as lumishow's";
    EXPECT_EQ(run(prefix + "/bin/booth", {}, here).status, 0) << "without either, Exit ends it";

    ASSERT_EQ(std::system((make + "uninstall > uninstall.log 2>&1").c_str()), 0);
    // Looks for the unit, not an empty prefix: make did not install booth, so it is not expected
    // to remove it.
    EXPECT_FALSE(fs::exists(unit));
}

// sldtext takes either spelling of colour and says which characters its font leaves blank;
// sldraw refuses a picture name it cannot write.
TEST(Tools, TheSlideToolsSayWhatTheyCannotDo) {
    TempFolder folder;
    RunOptions here;
    here.cwd = folder.path();
    std::ofstream(folder.file("uk.txt")) << "header 100 100\ncolour 3\ntext 1 1 10 CAF\n";
    std::ofstream(folder.file("us.txt")) << "header 100 100\ncolor 3\ntext 1 1 10 CAF\n";
    std::ofstream(folder.file("accent.txt"))
        << "header 100 100\ncolour 3\n# a comment\ntext 1 1 10 CAF\xC3\xA9~\n";
    ASSERT_EQ(run(program("sldtext"), {"uk.txt", "uk.sld"}, here).status, 0);
    ASSERT_EQ(run(program("sldtext"), {"us.txt", "us.sld"}, here).status, 0);
    EXPECT_EQ(read_bytes(folder.file("us.sld")), read_bytes(folder.file("uk.sld")));
    RunResult r = run(program("sldtext"), {"accent.txt", "accent.sld"}, here);
    // A character left blank is a warning, not a failure: the slide is still written.
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "sldtext: accent.txt:4: the stroke font has nothing for \"\xC3\xA9~\"; left "
                     "blank\n");
    EXPECT_EQ(read_bytes(folder.file("accent.sld")), read_bytes(folder.file("uk.sld")))
        << "the characters it has no strokes for add no vectors";

    // A wrong ending, no ending, and the input's own name, which must be refused before it is
    // overwritten.
    for (const char* name : {"uk.jpg", "uk", "uk.sld"}) {
        SCOPED_TRACE(name);
        r = run(program("sldraw"), {"uk.sld", name}, here);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, std::string("sldraw: cannot write ") + name +
                             ": the picture's name must end in .png, .svg or .pdf\n");
    }
    // uk.sld is left out of this check because it exists as the input.
    EXPECT_FALSE(fs::exists(folder.file("uk.jpg")) || fs::exists(folder.file("uk")));
}
