// Every program reads its command line by one grammar: options anywhere among the names, "--"
// ending them, --name=VALUE and --name VALUE, any unshared prefix of a long name, status 2 and
// the whole usage for a wrong command line, the same usage that --help prints; and every file a
// program makes from its command line takes the name in the case typed.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "core/program_options.h"
#include "tests/support/lvp_bytes.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"
#include "tools/sld_writer.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// A show, its slide, a library of it, and a source for each program that makes something.
void write_inputs() {
    // The order matters: LIB and demo.lvptext are made by running sldlib and lvptext on A.SLD and
    // DEMO.LVP, which must exist by then. Names are relative, so the folder to fill must already
    // be the current one.
    tools::SldBytes().header(639, 479).colour(5).rectangle(10, 10, 600, 400).end().write("A.SLD");
    LvpBytes::plain(1).slide(1, "A").exit(1).end().write("DEMO.LVP");
    std::ofstream("a.sldtext") << "header 4000 3000\ncolour 5\nrect 40 40 3960 2960\n";
    std::ofstream("pic.svg") << R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" )"
                                R"(height="30"><rect x="5" y="5" width="30" height="20" )"
                                R"(fill="red"/></svg>)";
    std::ofstream("help.txt") << "@category 35 Welcome\nHello\n";
    std::ofstream("log.csv") << "time,event,slide,slide_name,control,control_description,x,y\n";
    std::ofstream("click.txt") << "click 320 240\n";
    // Both runs are asserted because later cases build on them: sldlib takes slide A out of LIB,
    // and lvptext turns demo.lvptext back into a show. A failed ASSERT returns from the function
    // it stands in, which therefore has to be void.
    ASSERT_EQ(run(program("sldlib"), {"-c", "LIB", "A.SLD"}).status, 0);
    ASSERT_EQ(run(program("lvptext"), {"-d", "DEMO"}).status, 0);
    std::ofstream("demo.lvptext") << run(program("lvptext"), {"-d", "DEMO"}).out;
}

// Runs a program in the current folder with its screen, clock, script and answers settled
// beforehand, so that no case waits for a person. The snapshots go to the same folder.
RunResult run_here(const std::string& name, const std::vector<std::string>& args) {
    RunOptions options;
    // The two programs with a screen play headless: a click on the show's Exit, and nothing
    // for the designer, whose run then ends with the exhausted script's status.
    options.env = {"LUMIVOX_DISPLAY=headless", "LUMIVOX_CLOCK=virtual",
                   "LUMIVOX_INPUT=" + (fs::current_path() / "click.txt").string(),
                   "LUMIVOX_SNAPSHOTS=" + fs::current_path().string()};
    // Index 2 is the LUMIVOX_INPUT entry of the list above, so the order of that list must stay as
    // it is.
    if (name == "lumiedit") options.env[2] = "LUMIVOX_INPUT=";
    // One "y" waits on the standard input for a program that asks before it replaces a file, as
    // lumicomp does when its second name already exists.
    options.input = "y\n";
    return run(program(name), args, options);
}

// One row for each program the grammar test runs. The names must form a command line the program
// accepts, with at least one name, since the test overwrites the first; the options must be spelt
// as the help prints them, value part included.
struct Program {
    const char* name;
    std::vector<std::string> names;   // names it can use in this folder
    std::vector<std::string> options; // its own options, as its usage lists them
    bool any_number_of_names = false; // lumilog sums as many logs as it is given
};

// A new program joins the grammar test by a row here. The table is built on the first call and
// lives to the end of the run, so the reference handed out stays good.
const std::vector<Program>& programs() {
    static const std::vector<Program> all = {
        {"lumishow", {"DEMO"}, {"--kiosk[=SECONDS]", "--log=FILE", "--start=N", "--watch"}},
        {"lumiedit", {"DEMO"}, {}},
        {"lumicomp", {"DEMO", "PACKED"}, {}},
        {"lumimake", {"DEMO", "MADE"}, {}},
        {"lumidump", {"DEMO"}, {}},
        {"lumicheck", {"DEMO"}, {"--dot"}},
        {"lumiweb", {"DEMO"}, {"--sharp"}},
        {"lumipdf", {"DEMO"}, {"--colours=16|256"}},
        {"sldimport", {"pic.svg", "IMPORTED"}, {"--colours=16|256", "--stretch", "--background"}},
        {"lumilog",
         {"log.csv"},
         {"--format=text|csv|json", "--heatmap=FOLDER", "--show=NAME"},
         true},
        {"sldtext", {"a.sldtext", "T.SLD"}, {"-d"}},
        {"sldraw", {"A.SLD"}, {}},
        {"lvptext", {"demo.lvptext", "TEXT"}, {"-d"}},
        {"lumihelp", {"help.txt", "OUT.HLP"}, {}},
        {"sldlib", {"LIB"}, {"-c", "-x"}},
    };
    return all;
}

// The first list is taken by value, so a program's row is left as it was: {"DEMO"} and {"--help"}
// give DEMO --help, and the order of the arguments decides whether the options stand before or
// after the names.
std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string upper(std::string s) {
    // toupper is defined only for EOF and values that fit an unsigned char; a plain char may be
    // negative, hence the inner cast.
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

// The output of --help is fetched first for each program and then serves as the yardstick: an
// accepted abbreviation must repeat it to the letter, and a wrong command line must print its
// usage lines and its options on the standard error.
TEST(CommandLine, EveryProgramReadsOptionsByOneGrammar) {
    TempFolder folder;
    write_inputs();
    for (const Program& p : programs()) {
        SCOPED_TRACE(p.name);
        const RunResult help = run_here(p.name, {"--help"});
        ASSERT_EQ(help.status, 0) << help.err;
        // rfind with position 0 can match only at the start, so this asks whether the text begins
        // with the usage, without searching the rest.
        EXPECT_EQ(help.out.rfind(std::string("Usage: ") + p.name + " ", 0), 0u) << help.out;
        EXPECT_EQ(help.err, "");
        for (const std::string& o : joined(p.options, {"--help", "--version"}))
            EXPECT_NE(help.out.find("  " + o), std::string::npos) << o << " in\n" << help.out;
        // The usage a wrong command line prints is --help's, but for the purpose.
        const std::string options = help.out.substr(
            help.out.find("\n  -") + 1, help.out.find("\n\nSee ") - help.out.find("\n  -"));
        // The usage's lines: one for each form the program takes.
        size_t usage_end = 0;
        // Seven spaces are as wide as "Usage: ", so a further form of the command is a line
        // indented to stand under the first. Each turn steps past one line end, and the first line
        // with neither beginning stops the loop.
        while (help.out.compare(usage_end, 7, "Usage: ") == 0 ||
               help.out.compare(usage_end, 7, "       ") == 0)
            usage_end = help.out.find('\n', usage_end) + 1;
        // The lines keep their last line end. Joined directly to the options, they give the text a
        // wrong command line must print, with the purpose that --help puts between the two left
        // out.
        const std::string usage_line = help.out.substr(0, usage_end);

        // For status 2 the text is what the standard error has to begin with; for status 0 it is
        // not looked at, as the output is compared with the help instead.
        struct Case {
            const char* what;
            std::vector<std::string> args;
            int status;
            std::string err; // what the standard error begins with
        };
        const std::string name = p.name;
        // -x is sldlib's own; to every other program it is unknown, lumidump and lumishow alike.
        const std::string unknown = name == "sldlib" ? "-q" : "-x";
        // --hel is just long enough: --he would fit lumilog's --heatmap as well as --help. For the
        // surplus names only the program's own name is expected at the start of the message,
        // because the word that is one too many depends on how many names the program takes.
        const std::vector<Case> cases = {
            {"an abbreviation", {"--hel"}, 0, ""},
            {"--help after the names", joined(p.names, {"--help"}), 0, ""},
            {"an unknown letter", joined({unknown}, p.names), 2,
             name + ": unknown option: " + unknown + "\n"},
            {"an unknown option after the names", joined(p.names, {"--no-such"}), 2,
             name + ": unknown option: --no-such\n"},
            {"a value where none is taken", joined(p.names, {"--version=1"}), 2,
             name + ": --version takes no value\n"},
            {"names beyond the usage", joined(p.names, {"ONE", "TWO", "THREE"}), 2, name + ": "},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // lumilog has one name in its row, so the surplus case comes to four words, more than
            // 1 + 1, and ends in THREE. For lumilog that is a proper list of logs, so the case is
            // passed over; its other cases have at most two words and still run.
            if (p.any_number_of_names && c.args.size() > p.names.size() + 1 &&
                c.args.back() == "THREE")
                continue;
            const RunResult r = run_here(p.name, c.args);
            EXPECT_EQ(r.status, c.status) << r.out << r.err;
            if (c.status == 0) {
                EXPECT_EQ(r.out, help.out);
                continue;
            }
            // A wrong command line has to be refused before any work starts, so not even a heading
            // may have reached the standard output.
            EXPECT_EQ(r.out, "") << "nothing begun";
            EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << r.err;
            // The leading line end makes the usage start on a line of its own, right after a line
            // of the message.
            EXPECT_NE(r.err.find("\n" + usage_line + options), std::string::npos)
                << "the whole usage, as --help says it:\n"
                << r.err;
        }
        // After "--" a word that looks like an option is a name: the file it names is looked
        // for (and not found), the command line itself is right.
        std::vector<std::string> dashed = p.names;
        // Only the first name is replaced, so lumicomp is run as: lumicomp -- -x PACKED. Without
        // the "--" the same word would be an unknown option.
        dashed[0] = "-x";
        const RunResult ended = run_here(p.name, joined({"--"}, dashed));
        EXPECT_EQ(ended.err.find("Usage:"), std::string::npos) << ended.err;
        EXPECT_NE(ended.status, 0);
        // The name may be echoed as typed or in capitals, so both streams are put in capitals
        // before the search. lumiedit is held only to the two checks above.
        if (name != "lumiedit")
            EXPECT_NE(upper(ended.out + ended.err).find("-X"), std::string::npos)
                << ended.out << ended.err;
    }
}

// The runs share one folder and their files stay there, so each file name occurs in one row only;
// a file left by an earlier row would otherwise pass for the one expected.
TEST(CommandLine, OptionsTakeTheirValuesEitherWayAndStandAnywhere) {
    TempFolder folder;
    write_inputs();
    // At least two words are needed in each row, because the trace below prints the first two.
    // Rows with status 2 leave the last two fields empty, as only the usage is checked for them.
    struct Case {
        const char* program;
        std::vector<std::string> args;
        int status;
        std::string file;  // a file the run makes ("" for none)
        std::string shows; // in the standard output, or in that file
    };
    // --col fits both --colours and --colors and is accepted all the same, while --k fits several
    // different options and is refused. The other refusals are a value outside the choices (8,
    // pink), a value missing at the end of the line, and -c together with -x.
    const Case cases[] = {
        {"lumicheck", {"DEMO", "--dot"}, 0, "", "digraph"},
        {"lumicheck", {"--d", "DEMO"}, 0, "", "digraph"},
        {"lumipdf", {"DEMO", "--col", "256"}, 0, "DEMO.pdf", "%PDF"},
        {"lumipdf", {"--colors=16", "DEMO", "viewed"}, 0, "viewed.pdf", "%PDF"},
        {"lumipdf", {"--", "DEMO", "dashed"}, 0, "dashed.pdf", "%PDF"},
        {"lumipdf", {"DEMO", "--colours", "8"}, 2, "", ""},
        {"lumiweb", {"DEMO", "--sh"}, 0, "DEMO.html", "\"sharp\":true"},
        {"lumiweb", {"--", "DEMO", "dashed"}, 0, "dashed.html", "\"sharp\":false"},
        {"sldimport", {"pic.svg", "white", "--back=white"}, 0, "white.SLD", "AutoCAD Slide"},
        {"sldimport", {"--col", "256", "pic.svg", "cad"}, 0, "cad.SLD", "AutoCAD Slide"},
        {"sldimport", {"--background", "pink", "pic.svg", "pink"}, 2, "", ""},
        {"lumishow", {"DEMO", "--log", "spaced.csv"}, 0, "spaced.csv", ",end,1,"},
        {"lumishow", {"--lo=equals.csv", "DEMO"}, 0, "equals.csv", ",end,1,"},
        {"lumishow", {"--k=3", "DEMO"}, 2, "", ""},
        {"lumishow", {"DEMO", "--log"}, 2, "", ""},
        {"sldtext", {"A.SLD", "-d"}, 0, "", "header"},
        {"lvptext", {"DEMO", "-d"}, 0, "", "A"},
        {"sldlib", {"LIB", "-x", "A", "picked.SLD"}, 0, "picked.SLD", "AutoCAD Slide"},
        {"sldlib", {"-c", "-x", "LIB", "A.SLD"}, 2, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.args[0] + " " + c.args[1]);
        const RunResult r = run_here(c.program, c.args);
        EXPECT_EQ(r.status, c.status) << r.out << r.err;
        if (c.status == 2) {
            EXPECT_NE(r.err.find(std::string("\nUsage: ") + c.program), std::string::npos) << r.err;
            continue;
        }
        // The text searched is the standard output unless the row names a file, whose content then
        // takes its place.
        std::string shown = r.out;
        if (!c.file.empty()) {
            ASSERT_TRUE(fs::exists(c.file)) << r.out << r.err;
            std::ifstream in(c.file, std::ios::binary);
            // Stream buffer iterators copy each byte, blanks and line ends included, which matters
            // for the slides, as these are binary.
            shown.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        // A PDF or a page can be long, so a failure shows its first 400 bytes; substr accepts a
        // shorter text too.
        EXPECT_NE(shown.find(c.shows), std::string::npos) << shown.substr(0, 400);
    }
    // The ambiguous abbreviation names what it could mean.
    const RunResult k = run_here("lumishow", {"--k=3", "DEMO"});
    // The message quotes the option without its value, --k and not --k=3, and lists the candidates
    // in a fixed order, so the whole line is compared.
    EXPECT_EQ(k.err.rfind("lumishow: ambiguous option: --k (--kiosk, --kiosk-exit, "
                          "--kiosk-commands)\n",
                          0),
              0u)
        << k.err;
}

// A file made from the command line takes the name typed, the extension added in capitals;
// a name is still found regardless of case.
TEST(CommandLine, FilesMadeFromTheCommandLineKeepTheCaseTyped) {
    TempFolder folder;
    write_inputs();
    fs::create_directory("OUT");
    // The slide gets a lower-case name, and a show that names it in the same case is written next.
    // The last row then asks for BUCKET.SLD and has to find bucket.SLD.
    fs::rename("A.SLD", "bucket.SLD");
    LvpBytes::plain(1).slide(1, "bucket").exit(1).end().write("show.LVP");
    struct Case {
        const char* program;
        std::vector<std::string> args;
        std::string made;
    };
    // The rows run in order: -c makes mylib.SLB, which the -x row after it opens. A typed
    // extension fares differently by program: lumicomp turns Mixed.lvp into Mixed.LVP, while
    // lumihelp and sldtext keep Help.hlp and Slide.sld as typed.
    const Case cases[] = {
        {"lumimake", {"show", "OUT/booth"}, "OUT/booth"},
        {"lumicomp", {"show", "out"}, "out.LVP"},
        {"lumicomp", {"show", "Mixed.lvp"}, "Mixed.LVP"},
        {"sldimport", {"pic.svg", "drawn"}, "drawn.SLD"},
        {"sldlib", {"-c", "mylib", "bucket.SLD"}, "mylib.SLB"},
        {"sldlib", {"-x", "mylib", "bucket"}, "bucket.SLD"},
        {"lumiweb", {"show", "Page"}, "Page.html"},
        {"lumipdf", {"show", "Page"}, "Page.pdf"},
        {"lumihelp", {"help.txt", "Help.hlp"}, "Help.hlp"},
        {"lvptext", {"demo.lvptext", "Text"}, "Text.LVP"},
        {"sldtext", {"a.sldtext", "Slide.sld"}, "Slide.sld"},
        {"sldraw", {"BUCKET.SLD", "b.png"}, "b.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.made);
        const RunResult r = run_here(c.program, c.args);
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_TRUE(fs::exists(c.made)) << r.out << r.err;
        // OUT/booth is split into OUT/ and booth. Without a slash rfind gives npos, and npos + 1
        // wraps to 0, so the folder part is empty and the whole is the file name.
        const std::string folder_part = c.made.substr(0, c.made.rfind('/') + 1);
        const std::string file = c.made.substr(folder_part.size());
        const std::string capitals = folder_part + upper(file);
        // Only the file's own name is put in capitals, OUT/BOOTH for OUT/booth, as the folder was
        // there before. The check needs a file system that tells the two cases apart, and the
        // condition spares a row whose name is all capitals already.
        if (capitals != c.made) EXPECT_FALSE(fs::exists(capitals)) << "made in capitals";
    }
}

// The reader itself: what each word of a command line comes to.
TEST(CommandLine, TheReaderSortsOptionsFromNames) {
    using Value = core::Option::Value;
    // Both spellings of colours carry id 1, so --colo, which fits the two, is no conflict; --co
    // also fits count, whose id is 2, and is refused. The closing 1 and 3 bound the number of
    // names, as the rows with none and with four show.
    const core::ProgramAbout about = {"prog",
                                      "[OPTIONS] NAME...",
                                      "Tests.",
                                      {{"colours", 0, Value::Required, 1, "N", "colours"},
                                       {"colors", 0, Value::Required, 1, "N", "colours"},
                                       {"count", 'n', Value::Optional, 2, "N", "a count"},
                                       {nullptr, 'd', Value::None, 3, nullptr, "a letter"}},
                                      1,
                                      3};
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> words;
        std::string taken; // id=value of each option taken, in order
        // Empty means the program goes on with its words; a number is the status to leave with, 0
        // after --version and kWrongUsage after a mistake.
        std::optional<int> end;
        core::Unknown unknown = core::Unknown::Refused;
    };
    // In -n5 the value is joined to its letter, while --count without one is taken with an empty
    // value. A lone "-" is a name. With Unknown::Ignored the unknown options and the fourth name
    // are dropped, yet a known option that lacks its value is still an error.
    const Case cases[] = {
        {{"a", "--colours=16", "b"}, {"a", "b"}, "1=16 ", std::nullopt},
        {{"a", "--colours", "16"}, {"a"}, "1=16 ", std::nullopt},
        {{"--colo", "256", "a"}, {"a"}, "1=256 ", std::nullopt},
        {{"--co", "256", "a"}, {}, "", core::kWrongUsage},
        {{"-d", "a", "-n5", "--count"}, {"a"}, "3= 2=5 2= ", std::nullopt},
        {{"a", "--", "--colours", "-d"}, {"a", "--colours", "-d"}, "", std::nullopt},
        {{"-", "a"}, {"-", "a"}, "", std::nullopt},
        {{"a", "--colours"}, {}, "", core::kWrongUsage},
        {{"a", "-q"}, {}, "", core::kWrongUsage},
        {{"a", "b", "c", "d"}, {}, "", core::kWrongUsage},
        {{}, {}, "", core::kWrongUsage},
        {{"a", "-q", "--what=1", "b", "c", "d"},
         {"a", "b", "c"},
         "",
         std::nullopt,
         core::Unknown::Ignored},
        {{"--colours"}, {}, "", core::kWrongUsage, core::Unknown::Ignored},
        {{"a", "--version"}, {}, "", 0},
    };
    for (const Case& c : cases) {
        std::string trace;
        for (const std::string& a : c.args)
            trace += a + " ";
        SCOPED_TRACE(trace);
        std::vector<std::string> words = {"prog"};
        words.insert(words.end(), c.args.begin(), c.args.end());
        // The pointers lead into the strings of words, so they are collected only after the last
        // insertion; a vector that grows may move its strings and leave the pointers dangling.
        std::vector<char*> argv;
        for (std::string& w : words)
            argv.push_back(w.data());
        std::string taken;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        // The callback writes down each option as id=value with a blank after it, so -d a -n5
        // --count leaves "3= 2=5 2= ". It returns true for any value, which leaves the grammar
        // alone to decide the outcome.
        const core::CommandLine line = core::read_command_line(
            static_cast<int>(argv.size()), argv.data(), about,
            [&](int id, const std::string& value, std::string&) {
                taken += std::to_string(id) + "=" + value + " ";
                return true;
            },
            c.unknown);
        testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(line.end, c.end) << err;
        // When the reader ends the run, the words and options gathered up to then are not part of
        // what is promised, so they are compared only if the program would go on.
        if (!c.end) {
            EXPECT_EQ(line.words, c.words);
            EXPECT_EQ(taken, c.taken);
        }
        EXPECT_EQ(std::vector<std::string>(words.begin() + 1, words.end()), c.args)
            << "the caller's words stay as they were";
    }
}
