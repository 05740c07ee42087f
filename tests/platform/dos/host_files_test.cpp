// What the programs do with names, sizes and files that a Linux host produces: dotted names,
// long paths, more slides than a 16-bit count, positions past 2 GB, links, read-only files,
// temporary files, slides that are not regular files, drives and exact spellings.
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "core/presentation.h"
#include "core/presentation_reader.h"
#include "platform/dos/dos_paths.h"
#include "tests/support/lvp_bytes.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// Runs the presentation programs on small files built in a temporary folder, then judges them by
// exit status, printed text and what is left on disk. plain_show lays down the input, run_program
// or run starts a program, parsed reads a presentation back and leftovers looks for forgotten
// temporary files. Tests mix bare file names with folder.path(), so they rely on the TempFolder
// being the working folder, and it must be made before any file is written. Bytes that no program
// should touch are compared before and after. The last test starts no program: it calls the DOS
// path functions in the test's own process, because it checks what they remember between calls.
const std::vector<uint8_t> kUnrelated = {'u', 'n', 'r', 'e', 'l', 'a', 't', 'e', 'd'};

// Tests that need an environment, another user or a different time limit fill in RunOptions
// themselves and call run directly.
RunResult run_program(const std::string& name, const std::vector<std::string>& args,
                      const std::string& input = "") {
    RunOptions options;
    options.input = input;
    options.timeout_seconds = 30;
    return run(program(name), args, options);
}

// A plain presentation of one slide whose file is `slide`.SLD, written as `file`.
void plain_show(const std::string& file, const std::string& slide) {
    LvpBytes::plain(1).slide(1, slide).exit(1).end().write(file);
    // The presentation holds the bare name and only the file on disk gets .SLD. The slide goes to
    // the working folder, not beside `file`, so a presentation written into a subfolder needs its
    // slide written there separately.
    write_bytes(slide + ".SLD", {1, 2, 3, 4, 5, 6, 7, 8});
}

// The slide count and compiled flag of a presentation file (named with its extension).
std::pair<int, bool> parsed(const std::string& file) {
    FILE* f = std::fopen(file.c_str(), "rb");
    // A missing file gives a count of -1, so a comparison with (1, true) fails as an ordinary
    // expectation instead of crashing the test.
    if (!f) return {-1, false};
    core::Presentation presentation;
    int count = core::read_presentation_stream(presentation, f);
    // The flag is copied out now because the presentation is torn down before the return.
    bool compiled = presentation.compiled;
    core::free_presentation(presentation);
    core::close_presentation_file(presentation);
    presentation.compiled = false;
    return {count, compiled};
}

// Temporary files anywhere below a folder.
std::vector<std::string> leftovers(const std::string& folder) {
    std::vector<std::string> found;
    // rfind with position 0 can match only at the start of the name, so this is a prefix test. It
    // takes in whatever begins with .lumivox-, even a file no program made, such as the
    // .lumivox-notes.txt of a later test.
    for (auto& e : fs::recursive_directory_iterator(folder))
        if (e.path().filename().string().rfind(".lumivox-", 0) == 0) found.push_back(e.path());
    return found;
}

} // namespace

// The same presentations are laid out afresh for each case, each naming a different slide, so the
// slide name a program prints tells which file it opened.
TEST(HostNames, OneNameOneFile) {
    struct Case {
        const char* program;
        std::vector<std::string> args;
        bool demo_txt_present; // DEMO.TXT.LVP beside DEMO.LVP
        const char* read;      // the slide that shows which file was read
        const char* written;   // the file written (empty: none)
    };
    // A dot does not end the name: q1.2024 means q1.2024.LVP, with or without the extension typed.
    // For demo.txt the full name DEMO.TXT.LVP wins when it exists; otherwise the text after the
    // dot is dropped and DEMO.LVP is read, and also written when no output is named.
    const Case cases[] = {
        {"lumicomp", {"q1.2024"}, false, "QSLIDE", "q1.2024.LVP"},
        {"lumicomp", {"q1.2024.lvp"}, false, "QSLIDE", "q1.2024.LVP"},
        {"lumicomp", {"q1.2024", "out.v1"}, false, "QSLIDE", "out.v1.LVP"},
        {"lumicomp", {"a.b.c"}, false, "ABC", "a.b.c.LVP"},
        {"lumicomp", {"demo.txt"}, false, "DEMOSLIDE", "DEMO.LVP"},
        {"lumicomp", {"demo.txt"}, true, "TXTSLIDE", "DEMO.TXT.LVP"},
        {"lumicomp", {"demo.txt", "made"}, true, "TXTSLIDE", "made.LVP"},
        {"lumimake", {"q1.2024"}, false, "QSLIDE", "q1.2024"},
        {"lumimake", {"a.b.c", "MADE"}, false, "ABC", "MADE"},
        {"lumidump", {"q1.2024"}, false, "QSLIDE", ""},
        {"lumidump", {"demo.txt"}, true, "TXTSLIDE", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.args[0]);
        TempFolder folder;
        plain_show("q1.2024.LVP", "QSLIDE");
        plain_show("a.b.c.LVP", "ABC");
        plain_show("DEMO.LVP", "DEMOSLIDE");
        if (c.demo_txt_present) plain_show("DEMO.TXT.LVP", "TXTSLIDE");
        // Q1.LVP and A.LVP are what q1.2024 and a.b.c would become if cut at the first dot. A
        // program that cut them so would read or overwrite these bytes and fail the checks below.
        write_bytes("Q1.LVP", kUnrelated);
        write_bytes("A.LVP", kUnrelated);
        RunResult r = run_program(c.program, c.args);
        EXPECT_EQ(r.status, 0) << r.out;
        // lumidump lists the slide as "Slide(1): QSLIDE", while the two programs that copy it say
        // "Including file: QSLIDE".
        std::string shown =
            std::string(c.program) == "lumidump" ? "Slide(1): " : "Including file: ";
        EXPECT_NE(r.out.find(shown + c.read), std::string::npos) << r.out;
        if (*c.written) {
            EXPECT_TRUE(fs::exists(c.written));
            // When input and output are the same file, its existence proves nothing, since it was
            // there before the run; the compiled flag shows that it was rewritten. lumimake writes
            // a program, not a presentation, so its output is not parsed.
            if (std::string(c.program) == "lumicomp") {
                EXPECT_EQ(parsed(c.written), std::make_pair(1, true));
            }
        }
        EXPECT_EQ(read_bytes("Q1.LVP"), kUnrelated) << "an unrelated file is untouched";
        EXPECT_EQ(read_bytes("A.LVP"), kUnrelated);
        EXPECT_TRUE(leftovers(folder.path()).empty());
    }
}

TEST(HostNames, MoreSlidesThanASixteenBitCountAreRefused) {
    TempFolder folder;
    LvpBytes b = LvpBytes::plain(1);
    // The last pass is one more than a signed 16-bit number can hold, so the cast turns 32768 into
    // -32768 while the number of entries still goes up. All entries name the same slide, so one
    // file of three bytes serves them all.
    for (int i = 1; i <= 32768; ++i)
        b.slide(static_cast<int16_t>(i), "S");
    b.end().write("MANY.LVP");
    write_bytes("S.SLD", {1, 2, 3});
    const std::vector<uint8_t> before = read_bytes("MANY.LVP");
    for (const char* name : {"lumicomp", "lumimake", "lumishow"}) {
        SCOPED_TRACE(name);
        RunResult r = run_program(name, {"MANY", "OUT"});
        // lumishow is judged on the run with the presentation alone; this result replaces that of
        // the run with two arguments.
        if (std::string(name) == "lumishow") r = run_program(name, {"MANY"});
        EXPECT_EQ(r.status, 1);
        // Both streams are searched, so it does not matter which of them a program uses for the
        // message.
        EXPECT_NE((r.out + r.err).find("Too many slides: a presentation holds at most 32,767."),
                  std::string::npos)
            << r.out;
        // The compiler would have made OUT.LVP and the maker OUT; neither may exist after a
        // refusal.
        EXPECT_FALSE(fs::exists("OUT.LVP") || fs::exists("OUT"));
    }
    EXPECT_EQ(read_bytes("MANY.LVP"), before);
    EXPECT_TRUE(leftovers(folder.path()).empty());
}

TEST(HostNames, PositionsPastTwoGigabytesAreRefusedBeforeCopying) {
    TempFolder folder;
    LvpBytes::plain(1).slide(1, "BIG1").slide(2, "BIG2").end().write("HUGE.LVP");
    // Sparse files: 2.2 GB of slides that take no room on the disk.
    for (const char* slide : {"BIG1.SLD", "BIG2.SLD"}) {
        std::ofstream(slide).put('x');
        // Each slide is under the limit by itself, but 2 x 1,100,000,000 = 2,200,000,000 is past
        // 2,147,483,647. Only a check on the running total can refuse this.
        fs::resize_file(slide, 1'100'000'000);
    }
    write_bytes("EARLIER.LVP", kUnrelated);
    const std::vector<uint8_t> input = read_bytes("HUGE.LVP");
    // The output already exists, so a "Y" waits on standard input: an unanswered question cannot
    // be what stops the run.
    RunResult r = run_program("lumicomp", {"HUGE", "EARLIER"}, "Y");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("Too large: the slides would end past 2,147,483,647 bytes"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(read_bytes("HUGE.LVP"), input);
    EXPECT_EQ(read_bytes("EARLIER.LVP"), kUnrelated);
    EXPECT_TRUE(leftovers(folder.path()).empty());

    // A compiled presentation that is itself past the limit once behind the player.
    LvpBytes compiled;
    compiled.header(true).start(1).slide(1, "A", 44).end(true).write("BIGC.LVP");
    // This is 647 bytes below the limit, so the presentation fits by itself and goes past only
    // when the player is put in front of it.
    fs::resize_file("BIGC.LVP", 2'147'483'000);
    r = run_program("lumimake", {"BIGC", "SELF"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("Too large"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists("SELF"));
    EXPECT_TRUE(leftovers(folder.path()).empty());
}

TEST(HostNames, LongSlidePathsAreCompiledMadeAndShown) {
    for (size_t length : {200u, 4000u}) {
        SCOPED_TRACE(length);
        TempFolder folder;
        // Folders of 190 letters until the slide's path is as long as asked.
        std::string dir;
        // For 4000, twenty folders of 191 characters with their slashes give 3820, and the loop
        // stops. For 200 it adds none. No folder name goes past 190 letters, well within the 255
        // bytes Linux allows for one name.
        while (dir.size() + 200 < length)
            dir += std::string(190, 'd') + "/";
        // The 10 taken off are the slash and the nine characters of SLIDE.SLD. For 4000 that
        // leaves 4000 - 3820 - 10 = 170 letters, and for 200 it leaves 190.
        dir += std::string(length - dir.size() - 6 - 4, 'e') + "/";
        fs::create_directories(dir);
        std::string show = dir + "SHOW";
        LvpBytes::plain(1).slide(1, "SLIDE").exit(1).end().write(show + ".LVP");
        write_bytes(dir + "SLIDE.SLD", {0});
        // Guards the arithmetic above: with a wrong length the runs below would pass without
        // testing what they claim.
        ASSERT_EQ((dir + "SLIDE.SLD").size(), length);
        RunResult r = run_program("lumicomp", {show, "OUT"});
        // The output can repeat paths of thousands of characters, so a failure shows only its
        // first 300.
        EXPECT_EQ(r.status, 0) << r.out.substr(0, 300);
        EXPECT_EQ(parsed("OUT.LVP"), std::make_pair(1, true));
        r = run_program("lumimake", {show, "SELF"});
        EXPECT_EQ(r.status, 0) << r.out.substr(0, 300);
        RunOptions options;
        std::ofstream("script.txt") << "click 5 5\n";
        // With no real display, a virtual clock and the click read from a script, the show needs
        // neither a window nor a person.
        options.env = {"LUMIVOX_DISPLAY=headless", "LUMIVOX_CLOCK=virtual",
                       "LUMIVOX_INPUT=" + folder.file("script.txt")};
        r = run(program("lumishow"), {show}, options);
        EXPECT_EQ(r.status, 0) << r.out.substr(0, 300);
    }
}

TEST(HostNames, LinksReadOnlyFilesAndLongNamesAreReplacedSafely) {
    struct Case {
        const char* name;
        // Runs after SHOW.LVP and S1.SLD are written and before the compile, so it can change
        // their modes or put something in the output's way. check runs after the program has
        // ended.
        std::function<void()> prepare;
        std::vector<std::string> args;
        bool as_nobody;
        int status;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"onto a link: its target is replaced, the link kept",
         [] {
             fs::create_directory("elsewhere");
             write_bytes("elsewhere/target.lvp", kUnrelated);
             // A relative link is resolved from the folder that holds it. Renaming a finished file
             // onto OUT.LVP would replace the link itself and leave the target old, which the two
             // checks below tell apart.
             fs::create_symlink("elsewhere/target.lvp", "OUT.LVP");
         },
         {"SHOW", "OUT"},
         false,
         0,
         [] {
             EXPECT_TRUE(fs::is_symlink("OUT.LVP"));
             EXPECT_EQ(parsed("elsewhere/target.lvp"), std::make_pair(1, true));
         }},
        {"a link named as the old temporary file is never followed",
         [] {
             write_bytes("victim.txt", kUnrelated);
             // A program that opened this fixed name for writing would go through the link and
             // overwrite victim.txt.
             fs::create_symlink("victim.txt", "LUMIVX$$.LVP");
         },
         {"SHOW", "OUT"},
         false,
         0,
         [] {
             EXPECT_EQ(read_bytes("victim.txt"), kUnrelated);
             EXPECT_TRUE(fs::is_symlink("LUMIVX$$.LVP"));
         }},
        {"onto a file the user may not write, in a folder it may write",
         [] {
             // The file belongs to the user running the test, and mode 0644 lets others only read
             // it. The folder is open to everyone, so a rename could still replace the file; the
             // case demands that the file's own permissions are respected.
             write_bytes("OUT.LVP", kUnrelated);
             ::chmod("OUT.LVP", 0644);
         },
         {"SHOW", "OUT"},
         true,
         1,
         [] {
             EXPECT_EQ(read_bytes("OUT.LVP"), kUnrelated);
             struct stat st {};
             ::stat("OUT.LVP", &st);
             // The case runs only when the test can change user, so the file was made by root. One
             // put in its place by the other user would carry that user's number.
             EXPECT_EQ(st.st_uid, 0u) << "still the other user's";
             EXPECT_EQ(st.st_mode & 07777, 0644u);
         }},
        {"the one-argument compile keeps the input's mode bits",
         [] { ::chmod("SHOW.LVP", 0640); },
         {"SHOW"},
         false,
         0,
         [] {
             struct stat st {};
             ::stat("SHOW.LVP", &st);
             // The mask drops the file type and keeps the permission bits. 0640 is not what a new
             // file gets under the usual umask (0644), so a replacement that did not copy the mode
             // would show.
             EXPECT_EQ(st.st_mode & 07777, 0640u);
             EXPECT_EQ(parsed("SHOW.LVP"), std::make_pair(1, true));
         }},
        {"an output name of 250 letters",
         [] {},
         {"SHOW", std::string(250, 'n')},
         false,
         0,
         [] { EXPECT_EQ(parsed(std::string(250, 'n') + ".LVP"), std::make_pair(1, true)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without the right to change user the case is passed over, not failed.
        if (c.as_nobody && !can_change_user()) continue;
        TempFolder folder;
        plain_show("SHOW.LVP", "S1");
        c.prepare();
        RunOptions options;
        options.input = "Y";
        // The other user gets full access to the folder and can read the input, which leaves the
        // permissions of OUT.LVP as the only reason for the compile to fail.
        if (c.as_nobody) {
            ::chmod(folder.path().c_str(), 0777);
            ::chmod("SHOW.LVP", 0644);
            ::chmod("S1.SLD", 0644);
            options.user = kNobody;
        }
        RunResult r = run(program("lumicomp"), c.args, options);
        EXPECT_EQ(r.status, c.status) << r.out;
        // Only the case with the unwritable OUT.LVP expects status 1, so the name in the message
        // can be fixed.
        if (c.status == 1) {
            EXPECT_NE(r.out.find("Can't create file: OUT.LVP"), std::string::npos);
        }
        c.check();
        EXPECT_TRUE(leftovers(folder.path()).empty());
    }
    // The maker, to a program of 250 letters.
    TempFolder folder;
    // With .LVP a 250-letter name comes to 254 bytes, one short of the limit for a file name on
    // Linux. A temporary name made by adding to the output's name would not fit.
    plain_show("SHOW.LVP", "S1");
    RunResult r = run_program("lumimake", {"SHOW", std::string(250, 'm')});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(fs::exists(std::string(250, 'm')));
}

TEST(HostNames, CompilesAtOnceInOneFolderKeepApart) {
    TempFolder folder;
    LvpBytes a = LvpBytes::plain(1);
    LvpBytes b = LvpBytes::plain(1);
    for (int i = 1; i <= 40; ++i) {
        a.slide(static_cast<int16_t>(i), "SA");
        b.slide(static_cast<int16_t>(i), "SB");
    }
    a.end().write("A.LVP");
    b.end().write("B.LVP");
    write_bytes("SA.SLD", std::vector<uint8_t>(200'000, 0xAA));
    write_bytes("SB.SLD", std::vector<uint8_t>(300'000, 0xBB));
    // Whether the two runs overlap at a harmful moment is a matter of timing, so the pair is run
    // many times.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        // Old outputs must go first, or a run that wrote nothing would pass on the result of the
        // round before.
        fs::remove("OUTA.LVP");
        fs::remove("OUTB.LVP");
        RunResult ra, rb;
        // Each thread writes only its own result, and the results are read after both joins, so no
        // lock is needed.
        std::thread first([&] { ra = run_program("lumicomp", {"A", "OUTA"}); });
        std::thread second([&] { rb = run_program("lumicomp", {"B", "OUTB"}); });
        first.join();
        second.join();
        EXPECT_EQ(ra.status, 0);
        EXPECT_EQ(rb.status, 0);
        EXPECT_EQ(parsed("OUTA.LVP"), std::make_pair(40, true));
        EXPECT_EQ(parsed("OUTB.LVP"), std::make_pair(40, true));
        // Both presentations have 40 entries with names of equal length, so only the slide data
        // differs: 40 x (300,000 - 200,000) = 4,000,000 bytes. A slide of one run that ended up in
        // the other's file would change this.
        EXPECT_EQ(fs::file_size("OUTB.LVP") - fs::file_size("OUTA.LVP"), 40u * 100'000);
        EXPECT_TRUE(leftovers(folder.path()).empty());
    }
    // An input named as the old fixed temporary file is read, not truncated.
    plain_show("LUMIVX$$.LVP", "S1");
    const std::vector<uint8_t> input = read_bytes("LUMIVX$$.LVP");
    // The lower-case argument also has to find the file in capitals.
    RunResult r = run_program("lumicomp", {"lumivx$$", "OUT"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(read_bytes("LUMIVX$$.LVP"), input);
    EXPECT_EQ(parsed("OUT.LVP"), std::make_pair(1, true));
}

TEST(HostNames, SignalsDuringAMakeLeaveNoTemporaryFile) {
    TempFolder folder;
    LvpBytes b = LvpBytes::plain(1);
    b.slide(1, "S1").slide(2, "S2").end().write("SHOW.LVP");
    // Two slides of 25 MB make the copy long enough for a signal to land in the middle of it.
    write_bytes("S1.SLD", std::vector<uint8_t>(25'000'000, 1));
    write_bytes("S2.SLD", std::vector<uint8_t>(25'000'000, 2));
    ASSERT_EQ(run_program("lumicomp", {"SHOW", "BIG"}).status, 0);
    // The fixed seed gives the same pauses on every run of the test, though where each one falls
    // in the program's work still varies.
    std::mt19937 random(7);
    int stopped = 0;
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        for (int i = 0; i < 10; ++i) {
            std::string out = "SELF" + std::to_string(signal_number) + "-" + std::to_string(i);
            // The child is started by hand because the test needs its process number while it
            // runs, to signal it.
            pid_t pid = fork();
            if (pid == 0) {
                int null = open("/dev/null", O_RDWR);
                dup2(null, 0);
                dup2(null, 1);
                execl(program("lumimake").c_str(), "lumimake", "BIG", out.c_str(), nullptr);
                _exit(127);
            }
            // A pause of random length, not a wait: it is the point of the run the signal stops.
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 30000));
            // If the program has already finished, its number stays reserved until waitpid, so the
            // signal cannot reach a stranger.
            kill(pid, signal_number);
            int status = 0;
            waitpid(pid, &status, 0);
            // Counts only children that a signal ended. A run that finished first adds nothing,
            // nor would one that caught the signal and then exited normally.
            stopped += WIFSIGNALED(status);
            // Looked at after waitpid, when the program can no longer be tidying up.
            EXPECT_TRUE(leftovers(folder.path()).empty()) << "signal " << signal_number;
        }
    }
    EXPECT_GT(stopped, 0) << "some runs were stopped half way";
}

TEST(HostNames, SlidesThatAreNotRegularFilesAreRefusedAtOnce) {
    struct Case {
        const char* name;
        std::function<void()> make; // makes S1.SLD
        const char* reason;         // what the programs that copy the slide say of it
    };
    // Each would trap a program that simply opened and read it: /dev/zero never ends, and opening
    // a FIFO for reading blocks until something opens it for writing.
    const Case cases[] = {
        {"a link to /dev/zero", [] { fs::create_symlink("/dev/zero", "S1.SLD"); },
         "not a regular file"},
        {"a FIFO", [] { ::mkfifo("S1.SLD", 0600); }, "not a regular file"},
        {"a folder", [] { fs::create_directory("S1.SLD"); }, "Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        LvpBytes::plain(1).slide(1, "S1").exit(1).end().write("SHOW.LVP");
        c.make();
        // One clock covers all three programs. Its limit of 5 seconds is below their timeouts of
        // 30 and 10, so a program stopped only by its timeout still fails the test.
        auto start = std::chrono::steady_clock::now();
        for (const char* name : {"lumicomp", "lumimake"}) {
            RunResult r = run_program(name, {"SHOW", "OUT"});
            EXPECT_EQ(r.status, 1) << name;
            // The file is there: it is not "not found" but unreadable, and why.
            EXPECT_NE(r.out.find(std::string("Can't read slide file S1.SLD: ") + c.reason),
                      std::string::npos)
                << r.out;
            EXPECT_FALSE(fs::exists("OUT.LVP") || fs::exists("OUT"));
        }
        RunOptions options;
        options.env = {"LUMIVOX_DISPLAY=headless", "LUMIVOX_CLOCK=virtual"};
        options.timeout_seconds = 10;
        RunResult r = run(program("lumishow"), {"SHOW"}, options);
        EXPECT_EQ(r.status, 1);
        // The player words the refusal differently from the two programs that copy the slide.
        EXPECT_NE(r.out.find("Can't find slide file S1.SLD."), std::string::npos) << r.out;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5))
            << "refused at once, not after waiting on the file";
        EXPECT_TRUE(leftovers(folder.path()).empty());
    }
}

TEST(HostNames, ExactSpellingsWinAndDrivesKeepTheirRoot) {
    TempFolder folder;
    plain_show("SHOW.LVP", "S1");
    // The two folders differ only in case, which needs a file system that tells case apart. "Out"
    // comes first in byte order, so a search that took the first variant before trying the exact
    // name would write there.
    fs::create_directory("Out");
    fs::create_directory("out");
    RunResult r = run_program("lumicomp", {"SHOW", folder.file("out/res")});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(fs::exists("out/res.LVP"));
    EXPECT_TRUE(fs::is_empty("Out"));

    // C:\..\outside stays on drive C, as DOS kept ".." at a drive's root.
    fs::create_directories("drive/outside");
    // This folder lies where drive/../outside would lead if ".." were passed to the host
    // unchanged, so a file in it would give the escape away.
    fs::create_directory("outside");
    plain_show("drive/SHOW.LVP", "S1");
    // plain_show put S1.SLD in the working folder, so the drive gets its own.
    write_bytes("drive/S1.SLD", {1});
    RunOptions options;
    options.env = {"LUMIVOX_DRIVE_C=" + folder.file("drive")};
    r = run(program("lumicomp"), {"C:\\SHOW", "C:\\..\\outside\\X"}, options);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(parsed("drive/outside/X.LVP"), std::make_pair(1, true));
    EXPECT_TRUE(fs::is_empty("outside")) << "nothing written outside the drive";
}

TEST(HostNames, ATextTooLongIsNamedSo) {
    TempFolder folder;
    LvpBytes b = LvpBytes::plain(1);
    // 120 letters is one more than the limit named in the message.
    b.slide(1, std::string(120, 'L')).end().write("LONG.LVP");
    RunResult r = run_program("lumidump", {"LONG"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("Text too long: names and commands hold at most 119 characters."),
              std::string::npos)
        << r.out;
    // The reader must report the long text itself, not pass its failure on as if -1 were a code
    // found in the file.
    EXPECT_EQ(r.out.find("Bad Code: -1"), std::string::npos);
}

TEST(HostNames, TemporaryFilesOfEndedRunsAreRemovedByTheNext) {
    TempFolder folder;
    plain_show("SHOW.LVP", "S1");
    // A process that has ended: its number is free, as after a run killed with SIGKILL.
    pid_t gone = fork();
    // _exit leaves at once, so the child does not flush copies of the test's buffered output or
    // run its exit handlers.
    if (gone == 0) _exit(0);
    // Until it is waited for, an ended child still holds its number and would look alive to a
    // check by process number.
    waitpid(gone, nullptr, 0);
    const std::string stale = ".lumivox-" + std::to_string(gone) + "-0.tmp";
    // The test's own process outlives the compile, so a file carrying its number must count as in
    // use.
    const std::string alive = ".lumivox-" + std::to_string(getpid()) + "-0.tmp";
    write_bytes(stale, std::vector<uint8_t>(1000, 7));
    write_bytes(alive, {1});
    // Has the prefix but no process number after it, so matching on the prefix alone would wrongly
    // delete it.
    write_bytes(".lumivox-notes.txt", {2});
    RunResult r = run_program("lumicomp", {"SHOW", "OUT"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_FALSE(fs::exists(stale)) << "the ended run's file is gone";
    EXPECT_TRUE(fs::exists(alive)) << "a running program's file is left to it";
    EXPECT_TRUE(fs::exists(".lumivox-notes.txt")) << "a file of another name is left alone";
}

// A folder is read once for the names whose case differs: the exact spelling still wins, then
// the first variant in byte order; what the program itself creates or renames there is found
// at once, even when the folder's time of change has not moved.
TEST(HostNames, CaseVariantsComeFromOneReadingOfTheFolder) {
    TempFolder folder;
    const std::string dir = folder.file("");
    // Capitals sort before small letters, so the byte order is SLIDE.SLD, Slide.sld, slide.sld.
    for (const char* f : {"slide.sld", "Slide.sld", "SLIDE.SLD", "Sub/x.sld"}) {
        fs::create_directories(fs::path(dir + f).parent_path());
        write_bytes(dir + f, {1});
    }
    struct Case {
        const char* asked;
        const char* found;
    };
    const Case cases[] = {
        {"slide.sld", "slide.sld"},  // exact, though last in byte order
        {"Slide.sld", "Slide.sld"},  // exact
        {"sLiDe.SlD", "SLIDE.SLD"},  // the first variant in byte order
        {"SUB\\X.SLD", "Sub/x.sld"}, // folders too
        {"GONE.SLD", "GONE.SLD"},    // no variant: kept as given
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        EXPECT_EQ(platform::dos::host_path(dir + c.asked), dir + c.found);
    }

    // The folder's time put back after each change: only the program's own note of what it
    // changed can make the next lookup read the folder again.
    const auto unchanged = fs::last_write_time(dir);
    FILE* made = platform::dos::open_file(dir + "new.sld", "wb");
    ASSERT_NE(made, nullptr);
    std::fclose(made);
    fs::last_write_time(dir, unchanged);
    EXPECT_EQ(platform::dos::host_path(dir + "NEW.SLD"), dir + "new.sld") << "created here";
    ASSERT_TRUE(platform::dos::rename_file(dir + "new.sld", dir + "moved.sld"));
    fs::last_write_time(dir, unchanged);
    EXPECT_EQ(platform::dos::host_path(dir + "MOVED.SLD"), dir + "moved.sld") << "renamed here";
    // After the rename no spelling of the name is left, so it comes back as asked; a stale list
    // would still give new.sld.
    EXPECT_EQ(platform::dos::host_path(dir + "NEW.SLD"), dir + "NEW.SLD") << "renamed away";
    ASSERT_TRUE(platform::dos::remove_file(dir + "SLIDE.SLD"));
    fs::last_write_time(dir, unchanged);
    // With SLIDE.SLD gone, the next variant in byte order takes its place.
    EXPECT_EQ(platform::dos::host_path(dir + "sLiDe.SlD"), dir + "Slide.sld") << "removed here";

    // Another program's file, with the folder's time put back, is not seen: the names were
    // kept, not read again. Once the time moves, it is.
    write_bytes(dir + "other.sld", {1});
    fs::last_write_time(dir, unchanged);
    EXPECT_EQ(platform::dos::host_path(dir + "OTHER.SLD"), dir + "OTHER.SLD");
    // Whole seconds are added so that the change shows even where file times are coarse.
    fs::last_write_time(dir, unchanged + std::chrono::seconds(5));
    EXPECT_EQ(platform::dos::host_path(dir + "OTHER.SLD"), dir + "other.sld");
}
