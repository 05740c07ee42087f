// The visit log as the player writes it and lumilog reads it: lines holding line breaks, a log
// rotated away, the standard output and a FIFO, a full disk, two kiosks starting one log, and
// the version each line belongs to.
#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/content_hash.h"
#include "core/loaded_show.h"
#include "core/presentation.h"
#include "core/presentation_reader.h"
#include "platform/dos/append_file.h"
#include "show/visit_log_format.h"
#include "tests/support/show_fixture.h"
#include "visitlog/heat_map.h"
#include "visitlog/visit_summary.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// Opened in binary so that carriage returns and zero bytes arrive as they lie on disk. A file that
// can't be opened gives an empty string, not an error: a log that was never made shows up in the
// tests as no records and no headers.
std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The search goes on one character after each match, not after its end, so overlapping matches
// count too. The messages counted in these tests don't overlap themselves, so for them the result
// is the number of times the player said them.
size_t count_of(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Every line of a log, read back: how many records, and how many lines were damaged.
struct ReadBack {
    size_t records = 0;
    size_t headers = 0;
    size_t damaged = 0;
    std::vector<show::VisitRecord> all;
};

// Goes through the text with the same reader type to its end and sorts what each call returns into
// the counters. One record object serves every call, so it is copied into the list before the next
// call can change it. Damaged lines don't stop the loop: what follows them is still read, which is
// what lets a test say that just one line was lost.
ReadBack read_back(const std::string& text) {
    std::istringstream in(text);
    show::VisitLogReader reader(in);
    ReadBack b;
    show::VisitRecord r;
    for (;;) {
        auto read = reader.next(r);
        if (read == show::VisitLogReader::Read::End) break;
        if (read == show::VisitLogReader::Read::Record) {
            ++b.records;
            b.all.push_back(r);
        }
        // The comparison gives 0 or 1, so a counter rises by one just when the line was of its
        // kind.
        b.headers += read == show::VisitLogReader::Read::Header;
        b.damaged += read == show::VisitLogReader::Read::Damaged;
    }
    return b;
}

// Areas are given on a scale of 0 to 10000, clicks in pixels. The numbers in these tests agree
// with x * 639 / 10000 and y * 479 / 10000, rounded down: the middle of area A, (3000, 3000), is
// pixel (191, 143), and that of area B, (7000, 7000), is (447, 335). Whoever moves an area must
// move its click too.
constexpr Rect kAreaA{2000, 2000, 4000, 4000};
constexpr Rect kAreaB{6000, 6000, 8000, 8000};
constexpr const char* kClickA = "click 191 143";
constexpr const char* kClickB = "click 447 335";
// Pixel (600, 20) is about (9390, 418) on the scale of the areas, right of and above both of them,
// so the click is logged as a miss.
constexpr const char* kClickNowhere = "click 600 20";

// A show of one slide whose two areas run the commands given, played in the test's folder
// (where the commands run).
class LoggedShow : public ShowProgram {
  protected:
    // Area 1 runs the first command and area 2 the second; the control numbers in the log are
    // these. The show is K.LVP in the test's folder, which the tests start as plain K.
    void make_show(const std::string& command_a, const std::string& command_b) {
        write_slide("S1.SLD", 1);
        LvpBytes b = LvpBytes::plain(1);
        b.slide(1, "S1").command(1, command_a, false, kAreaA).command(2, command_b, false, kAreaB);
        b.end().write(folder.file("K.LVP"));
    }

    // The player starts in the test's folder, so K, v.csv and the files the commands touch can all
    // be named without a path. The first argument may also be a program that starts the player in
    // its turn, such as unshare or strace; the environment is set for that program and passed
    // down.
    RunResult play_here(const std::string& program_path, std::vector<std::string> args,
                        const std::string& script, std::vector<std::string> env = {}) {
        // The unnamed stream is closed at the end of this statement, so the whole script is on
        // disk before the player starts. The file is replaced at each call, which lets one test
        // play several scripts.
        std::ofstream(folder.file("script.txt")) << script;
        RunOptions o;
        o.cwd = folder.path();
        o.timeout_seconds = 60;
        o.env = {"LUMIVOX_DISPLAY=headless", "LUMIVOX_INPUT=" + folder.file("script.txt"),
                 "LUMIVOX_CLOCK=virtual"};
        o.env.insert(o.env.end(), env.begin(), env.end());
        return run(program_path, args, o);
    }
};

} // namespace

TEST(VisitLogFormat, EveryRecordReadsBackAsItWasWritten) {
    show::VisitRecord plain;
    plain.time = 1798761600123;
    plain.event = show::VisitEvent::Shown;
    plain.slide = 3;
    plain.slide_name = "TITLE";
    show::VisitRecord awkward = plain;
    awkward.event = show::VisitEvent::Command;
    // A comma and quotes inside a field make the writer quote it; unquoted, the name would read
    // back as two fields.
    awkward.slide_name = "A, \"quoted\" name";
    awkward.control = 2;
    // Holds both a bare line feed and a carriage return with a line feed. Each must come back byte
    // for byte, inside one record.
    awkward.control_description = "Run Command: echo one\necho two\r\nthree";
    awkward.has_position = true;
    // The two ends of the position scale. The zero matters most: it must read back as a position
    // of 0, not as an empty field, which is why has_position is compared as well.
    awkward.x = 10000;
    awkward.y = 0;
    show::VisitRecord versioned = plain;
    versioned.event = show::VisitEvent::Loaded;
    // -1 stands for no slide. It has to survive the round trip as -1, though the field is empty in
    // the log.
    versioned.slide = -1;
    versioned.slide_name.clear();
    versioned.show = "SHOW";
    versioned.version = std::string(64, 'a');
    show::VisitRecord resumed = plain;
    resumed.event = show::VisitEvent::Resumed;
    resumed.time = -93366921600000; // the year -999
    resumed.missed = 41;
    const show::VisitRecord records[] = {plain, awkward, versioned, resumed};
    // The header comes once, before the records, as in a new log; the reader must report it as a
    // header and not as a damaged line.
    std::string log = show::kVisitLogHeader;
    for (const auto& r : records)
        log += show::format_visit_record(r);
    // A line the writer of an older version left, and one a crash cut in its quote.
    log += "2026-12-20T10:00:00.000Z,shown,1,OLD,,,,\n";
    // A quoted field may hold line breaks, so after this open quote the reader could take the next
    // line for more of the description. The whole record added after it shows that the reader
    // gives up just the cut line.
    log += "2026-12-20T10:00:00.000Z,click,1,TITLE,1,\"Jump to\n";
    log += show::format_visit_record(plain);
    ReadBack b = read_back(log);
    EXPECT_EQ(b.headers, 1u);
    EXPECT_EQ(b.damaged, 1u) << "the cut line, and only it";
    // Four records of the array, the old line with eight fields instead of eleven, and the one
    // after the cut line: 4 + 1 + 1. It is an ASSERT because the indexes below run up to 5.
    ASSERT_EQ(b.records, 6u);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const show::VisitRecord& got = b.all[i];
        const show::VisitRecord& want = records[i];
        EXPECT_EQ(got.time, want.time);
        EXPECT_EQ(got.event, want.event);
        EXPECT_EQ(got.slide, want.slide);
        EXPECT_EQ(got.slide_name, want.slide_name);
        EXPECT_EQ(got.control, want.control);
        EXPECT_EQ(got.control_description, want.control_description);
        EXPECT_EQ(got.has_position, want.has_position);
        EXPECT_EQ(got.x, want.x);
        EXPECT_EQ(got.y, want.y);
        EXPECT_EQ(got.show, want.show);
        EXPECT_EQ(got.version, want.version);
        EXPECT_EQ(got.missed, want.missed);
    }
    EXPECT_EQ(b.all[4].slide_name, "OLD");
    EXPECT_EQ(b.all[5].slide_name, "TITLE") << "the line after the cut one is whole";
}

TEST_F(LoggedShow, ACommandHoldingALineBreakIsCountedAsOneEvent) {
    // The redirection belongs to the second echo alone. So a file holding just "two" shows that
    // the shell got both lines of the command and went on past the line break.
    make_show("echo one\necho two > ran.txt", "true");
    RunResult r = play_here(program("lumishow"), {"--log=v.csv", "K"},
                            std::string(kClickA) + "\n" + kClickA + "\n" + kClickNowhere + "\n");
    ASSERT_EQ(r.status, 3) << r.err; // the script ran out
    EXPECT_EQ(read_text(folder.file("ran.txt")), "two\n");
    ReadBack b = read_back(read_text(folder.file("v.csv")));
    EXPECT_EQ(b.damaged, 0u);
    // start, loaded, shown, each command's click, command and shown again, and a miss (the
    // script ran out before an end)
    EXPECT_EQ(b.records, 10u);
    r = run(program("lumilog"), {folder.file("v.csv")});
    EXPECT_EQ(r.status, 0);
    // 11 is the ten records and the header. The line breaks inside the quoted descriptions add
    // lines to the file but not to this count.
    EXPECT_NE(r.out.find("11 lines, 0 not whole events (skipped)"), std::string::npos) << r.out;
}

TEST_F(LoggedShow, ALogRenamedOrRemovedIsStartedAgainAtItsPath) {
    // Each command takes the log away from under the player while it runs. The click is logged
    // before its command runs, and the command's own line after it, so the move falls between
    // those two lines. The same happens for the second area with the removal.
    make_show("mv v.csv old.csv", "rm v.csv");
    RunResult r = play_here(program("lumishow"), {"--log=v.csv", "K"},
                            std::string(kClickA) + "\n" + kClickNowhere + "\n" + kClickB + "\n" +
                                kClickNowhere + "\n");
    ASSERT_EQ(r.status, 3) << r.err;
    // The old file keeps what came before the rename; the new one has its header, and the
    // lines after the removal start a third file.
    ReadBack old = read_back(read_text(folder.file("old.csv")));
    ReadBack now = read_back(read_text(folder.file("v.csv")));
    EXPECT_EQ(old.headers, 1u);
    ASSERT_EQ(old.records, 4u); // start, loaded, shown, the click
    EXPECT_EQ(old.all[3].event, show::VisitEvent::Click);
    EXPECT_EQ(now.headers, 1u);
    // The second file got the first command's line, a shown, a miss and the click on area B, and
    // went with the rm. What is left is the third file: the second command's line, the shown after
    // it and the last miss.
    ASSERT_EQ(now.records, 3u) << read_text(folder.file("v.csv"));
    EXPECT_EQ(now.all[0].event, show::VisitEvent::Command);
    EXPECT_EQ(now.all[0].control, 2);
    EXPECT_EQ(now.all[1].event, show::VisitEvent::Shown);
    EXPECT_EQ(now.all[2].event, show::VisitEvent::Miss);
}

TEST_F(LoggedShow, TheLogGoesToTheStandardOutputOrAFifo) {
    make_show("true", "true");
    RunResult r =
        play_here(program("lumishow"), {"--log=-", "K"}, std::string(kClickNowhere) + "\n");
    ASSERT_EQ(r.status, 3) << r.err;
    // The player's standard output is read as a log directly, so the header has to arrive there as
    // well.
    ReadBack b = read_back(r.out);
    EXPECT_EQ(b.headers, 1u);
    EXPECT_EQ(b.records, 4u) << r.out; // start, loaded, shown, miss

    ASSERT_EQ(::mkfifo(folder.file("fifo").c_str(), 0600), 0);
    // Nobody has the FIFO open for reading yet. The player must refuse at once with status 1
    // instead of waiting for a reader, since a blocking open would hold up the show until one
    // came.
    r = play_here(program("lumishow"), {"--log=fifo", "K"}, "");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Can't open the log fifo: no program reads the FIFO"), std::string::npos)
        << r.err;
    // Without O_NONBLOCK this open would wait for a writer, and the writer is started by this same
    // thread further down. The descriptor has to stay open during the whole run, as it is what
    // makes the FIFO one with a reader.
    int reader = ::open(folder.file("fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    r = play_here(program("lumishow"), {"--log=fifo", "K"}, std::string(kClickNowhere) + "\n");
    ASSERT_EQ(r.status, 3) << r.err;
    std::string got;
    char buffer[4096];
    // The player has ended by now and its lines wait in the pipe, which is large enough for these
    // few. With no writer left, read gives 0 once the pipe is drained, and that ends the loop.
    for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) > 0;)
        got.append(buffer, static_cast<size_t>(n));
    ::close(reader);
    b = read_back(got);
    EXPECT_EQ(b.headers, 1u);
    EXPECT_EQ(b.records, 4u) << got;
}

TEST_F(LoggedShow, AFullFileSystemLeavesWholeLinesAndSaysSoOnce) {
    // The trial mount happens in a user and mount namespace of its own, so it needs no root rights
    // and leaves nothing on the machine. Where the kernel or a container forbids it, the test is
    // skipped, not failed.
    if (::access("/usr/bin/unshare", X_OK) != 0 ||
        run("/usr/bin/unshare", {"-rm", "sh", "-c", "mount -t tmpfs -o size=16k tmpfs /mnt"})
                .status != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    fs::create_directory(folder.file("m"));
    // The first command writes zeros until the small file system is full; the second deletes that
    // file and so makes room again. Both run inside the player's namespace and therefore see the
    // same mount as the log.
    make_show("cat /dev/zero > m/fill 2>/dev/null", "rm m/fill");
    // The log's last page can still take some lines after the disk is full, so a handful of misses
    // might never fail. Each line has 24 characters of time and at least 8 more up to the slide,
    // so 150 of them need more than 4800 bytes, over one 4 KB page.
    const int kMissesWhileFull = 150, kMissesAfter = 5;
    std::string script = std::string(kClickA) + "\n";
    for (int i = 0; i < kMissesWhileFull; ++i)
        script += std::string(kClickNowhere) + "\n";
    script += std::string(kClickB) + "\n";
    for (int i = 0; i < kMissesAfter; ++i)
        script += std::string(kClickNowhere) + "\n";
    // The log lives on a 16 KB file system of its own, copied out before it goes.
    RunResult r = play_here(
        "/usr/bin/unshare",
        {"-rm", "sh", "-c",
         "mount -t tmpfs -o size=16k tmpfs m && \"$0\" --log=m/v.csv K; s=$?; cp m/v.csv v.csv; "
         "exit $s",
         program("lumishow")},
        script);
    // The shell keeps the player's status in s and exits with it, so the 3 is the player's and not
    // that of cp. The path of the player is the argument after the shell's text, which sh -c hands
    // over as $0.
    ASSERT_EQ(r.status, 3) << r.err;
    ReadBack b = read_back(read_text(folder.file("v.csv")));
    EXPECT_EQ(b.damaged, 0u) << "every line parses";
    // One message for the whole outage, though well over one line fails, and one more when writing
    // works again.
    EXPECT_EQ(count_of(r.err, "Can't write the log m/v.csv: No space left on device"), 1u) << r.err;
    EXPECT_EQ(count_of(r.err, "is written again"), 1u) << r.err;
    // The Resumed record is what the player writes once there is room again; its missed field says
    // how many events have no line.
    auto resumed = std::find_if(b.all.begin(), b.all.end(), [](const show::VisitRecord& v) {
        return v.event == show::VisitEvent::Resumed;
    });
    ASSERT_NE(resumed, b.all.end());
    // start, loaded, shown; each command's click, command and shown again; the misses
    const int64_t events = 3 + 3 + kMissesWhileFull + 3 + kMissesAfter;
    EXPECT_GT(resumed->missed, 0);
    // The Resumed line is itself a record but no event, hence the minus 1. The events come to 3 +
    // 3 + 150 + 3 + 5 = 164; if 100 of them had been written, the log would hold 101 records and
    // missed would have to be 64.
    EXPECT_EQ(static_cast<int64_t>(b.records) - 1 + resumed->missed, events)
        << "each event is a line or counted as missed";
    // The log ends with one of the five late misses, so the player goes on writing lines after the
    // Resumed one.
    EXPECT_EQ(b.all.back().event, show::VisitEvent::Miss);
}

TEST_F(LoggedShow, AShortWriteIsTakenBackAndTheReasonSaidOnce) {
    make_show("true", "true");
    std::string script;
    // With at least 32 bytes to a line, 40 misses come to 1280 bytes or more, so the limit of 1000
    // is surely reached.
    for (int i = 0; i < 40; ++i)
        script += std::string(kClickNowhere) + "\n";
    std::ofstream(folder.file("script.txt")) << script;
    RunOptions o;
    o.cwd = folder.path();
    o.env = {"LUMIVOX_DISPLAY=headless", "LUMIVOX_INPUT=" + folder.file("script.txt"),
             "LUMIVOX_CLOCK=virtual"};
    // The kernel's own short write: the limit falls inside a line.
    o.file_size_limit = 1000;
    RunResult r = run(program("lumishow"), {"--log=v.csv", "K"}, o);
    ASSERT_EQ(r.status, 3) << r.err;
    std::string text = read_text(folder.file("v.csv"));
    // Less than the limit, not equal to it: the bytes that did fit from the cut line must be gone
    // again, and the text must end at the end of the line before.
    EXPECT_LT(text.size(), 1000u);
    EXPECT_EQ(text.back(), '\n') << "the cut line was taken back";
    ReadBack b = read_back(text);
    EXPECT_EQ(b.damaged, 0u);
    // More than start, loaded and shown, so some misses were written before the limit.
    EXPECT_GT(b.records, 3u);
    // A short write reports no error, just fewer bytes than asked for. The player still has to
    // name the reason, and name it once, though many more lines fail after the first.
    EXPECT_EQ(count_of(r.err, "Can't write the log v.csv: File too large"), 1u) << r.err;
}

TEST(VisitLogFile, TwoKiosksStartingOneNewLogWriteOneHeader) {
    TempFolder folder;
    const std::string path = folder.file("v.csv");
    // Whether the two processes meet in the gap between making the file and writing its header is
    // a matter of timing, so one round would prove little.
    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE(round);
        // Each round needs a path with no file, as a log that exists already has its header. In
        // the first round there is nothing to remove, which fs::remove takes without an error.
        fs::remove(path);
        int go[2];
        ASSERT_EQ(::pipe(go), 0);
        pid_t kiosks[2];
        for (pid_t& kiosk : kiosks) {
            // Both children are made before either may go on: they block on the pipe until the
            // last copy of its write end is closed.
            kiosk = ::fork();
            if (kiosk == 0) {
                ::close(go[1]);
                // The child holds its own copy of the write end through the fork. If it kept it,
                // the read below would wait for a close that never comes.
                char c;
                (void)!::read(go[0], &c, 1); // both at once, when the pipe closes
                // Opened after the fork, so the two processes share no descriptor and compete as
                // two separate players would.
                platform::dos::AppendFile log;
                std::string problem;
                // The child reports through its exit status alone. It leaves by _exit so that it
                // doesn't run on into the rest of the test or flush output buffers copied from the
                // parent.
                bool ok = log.open(path, show::kVisitLogHeader, problem) &&
                          log.write_line("line\n") == platform::dos::AppendFile::Written::Whole;
                ::_exit(ok ? 0 : 1);
            }
        }
        ::close(go[0]);
        ::close(go[1]);
        for (pid_t kiosk : kiosks) {
            int status = 0;
            ::waitpid(kiosk, &status, 0);
            // A child that died by a signal also has a status other than 0, so this catches a
            // crash as well as a failed open or write.
            EXPECT_EQ(status, 0);
        }
        // Comparing the whole text rules out a second header, a header after a line, and a line
        // lost or overwritten. Both children write the same line, so their order makes no
        // difference.
        EXPECT_EQ(read_text(path), std::string(show::kVisitLogHeader) + "line\nline\n");
    }
}

TEST(ContentHash, TheSameShowAnywhereHashesTheSameAndAChangedSlideOtherwise) {
    TempFolder folder;
    // Builds the same two-slide show in any folder. The paths inside the presentation are relative
    // to it, one of them through a subfolder, so just the marker on the second slide can make two
    // shows differ.
    auto make = [&](const std::string& dir, int second_slide) {
        fs::create_directories(folder.file(dir + "/slides"));
        marker_slide(1).write(folder.file(dir + "/S1.SLD"));
        marker_slide(second_slide).write(folder.file(dir + "/slides/S2.SLD"));
        LvpBytes b = LvpBytes::plain(1);
        b.slide(1, "S1").jump(1, 2, kAreaA);
        b.slide(2, "slides/S2").previous(1, kAreaB);
        b.end().write(folder.file(dir + "/SHOW.LVP"));
    };
    auto hash = [&](const std::string& show) {
        core::LoadedShow loaded;
        // EXPECT and not ASSERT, because an ASSERT returns without a value and so won't compile in
        // a lambda that returns a string.
        EXPECT_EQ(loaded.load(folder.file(show), -1), 2);
        return core::show_content_hash(loaded);
    };
    make("a", 2);
    // Another folder, and one level deeper: a hash that took in the path of the show or of its
    // slides would differ here.
    make("b/deeper", 2);
    make("c", 3);
    std::string a = hash("a/SHOW");
    EXPECT_TRUE(std::regex_match(a, std::regex("[0-9a-f]{64}"))) << a;
    EXPECT_EQ(hash("b/deeper/SHOW"), a);
    EXPECT_NE(hash("c/SHOW"), a) << "one slide changed";
    // Compiled, its slides inside the presentation, it is still the same show.
    RunOptions in_a;
    in_a.cwd = folder.file("a");
    // COMP is written beside the show it was made from, as the player's folder and the relative
    // slide paths stay the same.
    ASSERT_EQ(run(program("lumicomp"), {"SHOW", "COMP"}, in_a).status, 0);
    EXPECT_EQ(hash("a/COMP"), a);
    EXPECT_EQ(core::sha256_hex("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad")
        << "the published test vector";
    // The player names the same version in its log.
    RunOptions o;
    // This run has no folder of its own set, so the script, the log and the show are all given by
    // full path.
    o.env = {"LUMIVOX_DISPLAY=headless", "LUMIVOX_CLOCK=virtual",
             "LUMIVOX_INPUT=" + folder.file("none.txt")};
    std::ofstream(folder.file("none.txt")) << "";
    run(program("lumishow"), {"--log=" + folder.file("v.csv"), folder.file("a/SHOW")}, o);
    ReadBack b = read_back(read_text(folder.file("v.csv")));
    // The script is empty, so the status of the run is of no interest. The start and loaded lines
    // are written before any input counts, and this check guards the two indexes below.
    ASSERT_GE(b.records, 2u);
    EXPECT_EQ(b.all[0].event, show::VisitEvent::Start);
    EXPECT_EQ(b.all[0].version, a);
    EXPECT_EQ(b.all[1].event, show::VisitEvent::Loaded);
    EXPECT_EQ(b.all[1].version, a);
}

TEST(HeatMap, TheHotSpotLiesOverTheClickedAreaAndMissesAreMarked) {
    TempFolder folder;
    marker_slide(1).write(folder.file("S1.SLD"));
    marker_slide(2).write(folder.file("S2.SLD"));
    LvpBytes b = LvpBytes::plain(1);
    b.slide(1, "S1").jump(1, 2, kAreaA).jump(2, 2, kAreaB);
    b.slide(2, "S2").previous(1, kAreaB);
    b.end().write(folder.file("K.LVP"));
    // Thirty clicks about (3000, 3000), five on (7000, 7000), and two misses on the first slide.
    show::VisitRecord r;
    r.time = 1798761600000;
    std::string log = show::kVisitLogHeader;
    // One record is used over and over; each call sets every field that differs by event, so
    // nothing is left from the call before. A negative x means no position. The time moves on by
    // one second per record, which keeps the log in order.
    auto add = [&](show::VisitEvent e, int slide, const char* name, int control, int x, int y) {
        r.event = e;
        r.slide = slide;
        r.slide_name = name;
        r.control = control;
        r.has_position = x >= 0;
        r.x = x;
        r.y = y;
        // The start line names the show, and lumilog finds the slides to draw under the heat from
        // it, as the first run below gives no --show.
        r.show = e == show::VisitEvent::Start ? folder.file("K") : "";
        log += show::format_visit_record(r);
        r.time += 1000;
    };
    add(show::VisitEvent::Start, -1, "", -1, -1, -1);
    for (int i = 0; i < 30; ++i) {
        add(show::VisitEvent::Shown, 1, "S1", -1, -1, -1);
        // i % 5 gives 0 to 4 and i / 5 gives 0 to 5, so x and y both run from 2900 to 3100: a grid
        // of 5 by 6 different points around (3000, 3000). The last click, i = 29, is at (3100,
        // 3100).
        add(show::VisitEvent::Click, 1, "S1", 1, 2900 + (i % 5) * 50, 2900 + (i / 5) * 40);
    }
    for (int i = 0; i < 5; ++i)
        add(show::VisitEvent::Click, 1, "S1", 2, 7000, 7000);
    // (9000, 1000) falls on pixel (575, 47) and (1000, 9000) on pixel (63, 431), the two pixels
    // looked at below. Both lie outside the areas and away from the heat.
    add(show::VisitEvent::Miss, 1, "S1", -1, 9000, 1000);
    add(show::VisitEvent::Miss, 1, "S1", -1, 1000, 9000);
    add(show::VisitEvent::Shown, 2, "S2", -1, -1, -1);
    add(show::VisitEvent::End, 2, "S2", -1, -1, -1);
    std::ofstream(folder.file("v.csv"), std::ios::binary) << log;

    // Neither heat nor heat/maps exists yet, so lumilog has to make the folder and its parent.
    RunResult run_result =
        run(program("lumilog"), {"--heatmap=" + folder.file("heat/maps"), folder.file("v.csv")});
    ASSERT_EQ(run_result.status, 0) << run_result.out;
    Picture first = read_picture(folder.file("heat/maps/slide-1.png"));
    Picture second = read_picture(folder.file("heat/maps/slide-2.png"));
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_TRUE(shows_marker(first, 1)) << "the slide is drawn under its heat";
    EXPECT_TRUE(shows_marker(second, 2));
    // The colours run from cool to hot, so the last one marks the peak. The loops average the
    // position of the pixels of that colour, which finds the middle of the hot spot whatever its
    // shape.
    const uint32_t hottest = ega_rgb(visitlog::kHeatColours[std::size(visitlog::kHeatColours) - 1]);
    long sum_x = 0, sum_y = 0, n = 0;
    for (int y = 0; y < first.height; ++y)
        for (int x = 0; x < first.width; ++x)
            if (first.at(x, y) == hottest) {
                sum_x += x;
                sum_y += y;
                ++n;
            }
    // Also keeps the divisions below from dividing by zero.
    ASSERT_GT(n, 0);
    // Area A spans pixels 127..255 across and 95..191 down; the clicks' middle is near (194, 146).
    EXPECT_NEAR(static_cast<double>(sum_x) / n, 194, 8);
    EXPECT_NEAR(static_cast<double>(sum_y) / n, 146, 8);
    // The pixel of the five clicks on area B. Thirty clicks against five must give different
    // colours, so it is neither the background's 0 nor the hottest.
    const uint32_t cooler = first.at(447, 335);
    EXPECT_NE(cooler, 0u) << "the few clicks on area B show too";
    EXPECT_NE(cooler, hottest);
    EXPECT_EQ(first.at(575, 47), ega_rgb(visitlog::kMissColour)) << "a miss is marked";
    EXPECT_EQ(first.at(63, 431), ega_rgb(visitlog::kMissColour));
    // The same pixel that carries a miss on the first slide: marks must not spill from one slide's
    // picture to another's.
    EXPECT_EQ(second.at(575, 47), 0u) << "the second slide had no miss";

    // --show takes the place of the show named in the log. The log still names the good one, so
    // failing here shows that the option is what counts.
    run_result = run(program("lumilog"), {"--heatmap=" + folder.file("heat"),
                                          "--show=" + folder.file("none/K"), folder.file("v.csv")});
    EXPECT_EQ(run_result.status, 1);
    EXPECT_NE(run_result.out.find("can't find slide file"), std::string::npos) << run_result.out;
}

TEST_F(LoggedShow, AReloadedShowIsLoggedAsAnotherVersionAndSummedApart) {
    make_show("cp S3.SLD S1.SLD", "true");
    // S3.SLD is no part of the show. It is just the source the command copies over S1.SLD, so the
    // content changes while the slide's name stays S1.
    write_slide("S3.SLD", 3);
    // The command rewrites the slide on show; the watch takes it while the clock runs on.
    RunResult r = play_here(program("lumishow"), {"--watch", "--log=v.csv", "K"},
                            std::string(kClickNowhere) + "\n" + kClickA + "\nticks 40\n" +
                                kClickNowhere + "\nticks 40\n" + kClickNowhere + "\n");
    ASSERT_EQ(r.status, 3) << r.err;
    ReadBack b = read_back(read_text(folder.file("v.csv")));
    // Each load of the show logs its version, so two entries mean one reload in the whole run.
    std::vector<std::string> versions;
    for (const show::VisitRecord& v : b.all)
        if (v.event == show::VisitEvent::Loaded) versions.push_back(v.version);
    ASSERT_EQ(versions.size(), 2u) << read_text(folder.file("v.csv"));
    EXPECT_NE(versions[0], versions[1]);
    r = run(program("lumilog"), {folder.file("v.csv")});
    ASSERT_EQ(r.status, 0);
    // The report heads each version with the first 12 characters of its hash. The text between the
    // two headings is the first version's part, which relies on the versions being printed in the
    // order they were loaded.
    const size_t first = r.out.find("\nVersion " + versions[0].substr(0, 12) + " K\n");
    const size_t second = r.out.find("\nVersion " + versions[1].substr(0, 12) + " K\n");
    ASSERT_NE(first, std::string::npos) << r.out;
    ASSERT_NE(second, std::string::npos) << r.out;
    // The visits and the miss before the reload belong to the first version, the visit and
    // the misses after it to the second.
    const std::string before = r.out.substr(first, second - first), after = r.out.substr(second);
    // The columns are slide, name, visits, mean seconds and misses. Before the reload S1 is shown
    // at the start and again after the command, with one miss: 2 and 1. After it there is one
    // showing and two misses. The mean is left open, as it depends on when the watch noticed the
    // change.
    EXPECT_TRUE(std::regex_search(before, std::regex("\n +1 S1 +2 +[0-9.]+ +1\n"))) << before;
    EXPECT_TRUE(std::regex_search(after, std::regex("\n +1 S1 +1 +[0-9.]+ +2\n"))) << after;
}

TEST(VisitLogFormat, ALineOfNoEndIsOneDamagedLineAndTheNextIsRead) {
    const std::string good = "2026-12-20T10:00:00.000Z,shown,1,TITLE,,,,\n";
    // Lines of 4095 to 4097 bytes meet the reader's buffer at its edge; one of 3 MB is longer
    // than any line the player writes.
    for (size_t length : {size_t{4094}, size_t{4095}, size_t{4096}, size_t{3} << 20}) {
        SCOPED_TRACE(length);
        std::string name(length, 'N');
        // The long name stands in a whole record, while the line of x has no commas and can't be
        // one. Good lines on both sides show that reading picks up again after each.
        ReadBack b = read_back(good + "2026-12-20T10:00:00.000Z,shown,2," + name + ",,,,\n" +
                               std::string(length, 'x') + "\n" + good);
        // The line of x is no record; a name of megabytes makes its line one too long to read.
        const bool kept = length < 1000000;
        // Up to 4096 the line with the long name is a record, so just the x line is damaged and
        // three records remain. At 3 MB both long lines are damaged and the two good ones are
        // left.
        EXPECT_EQ(b.damaged, kept ? 1u : 2u);
        ASSERT_EQ(b.records, kept ? 3u : 2u);
        if (kept) {
            EXPECT_EQ(b.all[1].slide_name, name);
        }
    }
    // The last line of a log may lack its line break.
    ReadBack b = read_back(good + good.substr(0, good.size() - 1));
    // The second line lacks just its line break; all its fields are there, so it counts as a
    // record and not as a cut line.
    EXPECT_EQ(b.records, 2u);
    EXPECT_EQ(b.damaged, 0u);
}

TEST(VisitLogFile, AFifoWhoseReaderGoesIsNoEndOfTheShow) {
    TempFolder folder;
    const std::string fifo = folder.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The reader must be there before the log is opened, as a FIFO without one is refused. Both
    // ends are in this one process, so the open must not block.
    int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    platform::dos::AppendFile log;
    std::string problem;
    ASSERT_TRUE(log.open(fifo, show::kVisitLogHeader, problem)) << problem;
    using Written = platform::dos::AppendFile::Written;
    EXPECT_EQ(log.write_line("one\n"), Written::Whole);
    ::close(reader);
    // The process would end here, by SIGPIPE, were the signal not held for the write.
    EXPECT_EQ(log.write_line("lost\n"), Written::Not);
    // The reason is kept for the caller to report: EPIPE, the error of a write to a pipe that
    // nobody reads.
    EXPECT_EQ(log.error(), EPIPE);
    // The log has kept its write end open, so the FIFO still exists with what was in it, and a new
    // reader can take it up without the log being opened again.
    reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(log.write_line("two\n"), Written::Whole);
    // What the pipe held when its reader went stays there for the next one.
    std::string got;
    char buffer[256];
    // The log still holds the write end, so there is no end of file here. The loop ends because a
    // non-blocking read of an empty pipe fails; a blocking one would wait for ever.
    for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) > 0;)
        got.append(buffer, static_cast<size_t>(n));
    // One header although the reader changed, and no trace of "lost": the line that failed is not
    // kept and sent later.
    EXPECT_EQ(got, std::string(show::kVisitLogHeader) + "one\ntwo\n");
    ::close(reader);
}

TEST_F(LoggedShow, ALineTheDiskDidNotConfirmIsSaidAsSuch) {
    if (::access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "no strace to inject the fault";
    make_show("true", "true");
    // The disk fails the third and fourth lines' fdatasync with EIO; they are in the file all the
    // same, and nothing is left out.
    RunResult r =
        play_here("/usr/bin/strace",
                  {"-f", "-qq", "-o", "/dev/null", "-e", "trace=fdatasync", "-e",
                   "inject=fdatasync:error=EIO:when=3..4", program("lumishow"), "--log=v.csv", "K"},
                  std::string(kClickNowhere) + "\n" + kClickNowhere + "\n",
                  // LeakSanitizer cannot watch a process that strace traces.
                  {"ASAN_OPTIONS=detect_leaks=0"});
    // strace ends with the status of the program it runs, so this is the player's own 3: a failed
    // sync doesn't end the show.
    ASSERT_EQ(r.status, 3) << r.err;
    // Two syncs fail one after the other, and the message comes once. It differs from the message
    // for a line that couldn't be written, whose count below is 0.
    EXPECT_EQ(count_of(r.err, "The log v.csv: a line is written but the disk did not confirm it: "
                              "Input/output error"),
              1u)
        << r.err;
    EXPECT_EQ(count_of(r.err, "Can't write the log"), 0u) << r.err;
    ReadBack b = read_back(read_text(folder.file("v.csv")));
    EXPECT_EQ(b.damaged, 0u);
    // The two unconfirmed lines are among the five. Treating the failed sync as a failed write
    // would take them out or write them twice.
    EXPECT_EQ(b.records, 5u); // start, loaded, shown and two misses
}
