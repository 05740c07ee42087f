// The fleet side of lumishow run whole: systemd's notices read from a socket of the test's own,
// a screenshot asked by SIGUSR1, a week of schedule on the virtual clock, and a kiosk that takes
// a changed show only between visits.
#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "show/visit_log_format.h"
#include "tests/support/show_fixture.h"
#include "tests/support/waiting.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// The default way out of a kiosk; without it a script would run out while the show still goes on.
constexpr const char* kExitKeys = "key F10\ntext quit\n";
// 1573040 ticks in 86400 seconds, about 18.2 a second.
constexpr uint32_t kTicksPerDay = 0x1800B0;

std::string repeated(const std::string& line, int times) {
    std::string s;
    for (int i = 0; i < times; ++i)
        s += line + "\n";
    return s;
}

// Collects the whole events of a log in file order. What the reader returns as neither End nor
// Record is passed over, and reading goes on with the next line.
std::vector<show::VisitRecord> read_log(const std::string& path) {
    std::ifstream in(path);
    show::VisitLogReader reader(in);
    std::vector<show::VisitRecord> records;
    show::VisitRecord r;
    for (;;) {
        show::VisitLogReader::Read got = reader.next(r);
        if (got == show::VisitLogReader::Read::End) break;
        if (got == show::VisitLogReader::Read::Record) records.push_back(r);
    }
    return records;
}

// The events in order, as `start:NAME`, `shown:N`, `idle`, ... for comparing runs by eye.
std::string event_list(const std::vector<show::VisitRecord>& records) {
    // Each event is followed by a space, the last one too, so the expected strings in the tests
    // end in a space.
    std::string list;
    for (const show::VisitRecord& r : records) {
        list += show::visit_event_name(r.event);
        if (r.event == show::VisitEvent::Start || r.event == show::VisitEvent::Loaded)
            list += ":" + r.show;
        if (r.event == show::VisitEvent::Shown) list += ":" + std::to_string(r.slide);
        list += " ";
    }
    return list;
}

// A datagram socket where the player's notices arrive, as systemd's would, read as they come
// (a sender waits once a few are unread).
class NotifySocket {
  public:
    explicit NotifySocket(const std::string& path) : m_path(path) {
        // Close-on-exec keeps the descriptor out of the player the test starts; the player reaches
        // the socket by its path alone.
        m_fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::snprintf(a.sun_path, sizeof a.sun_path, "%s", path.c_str());
        // bind fails when the path already exists, as it would after a run that was cut short, so
        // an old socket file is removed first.
        unlink(path.c_str());
        m_bound = m_fd >= 0 && bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        // The thread starts last, when the descriptor and the other members are ready for it.
        // Without a bound socket there is no thread, and stop() allows for that.
        if (m_bound) m_reader = std::thread([this] { read_all(); });
    }
    ~NotifySocket() {
        // The reader is joined before the descriptor is closed; the other way round it could poll
        // a closed descriptor, or one reused for another file.
        stop();
        if (m_fd >= 0) close(m_fd);
        unlink(m_path.c_str());
    }
    bool bound() const { return m_bound; }
    // Every message received, once the player has ended.
    std::vector<std::string> messages() {
        // Joining the thread first is what lets the vector be read without a lock. Nothing is
        // received after this call, and calling it again returns the same messages.
        stop();
        return m_messages;
    }

  private:
    void read_all() {
        char buffer[4096];
        while (!m_stop) {
            pollfd ready{m_fd, POLLIN, 0};
            // The wait is limited to 50 ms so that m_stop is noticed soon even when no message
            // comes.
            if (poll(&ready, 1, 50) <= 0) continue;
            ssize_t n = recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
            // One recv takes one datagram, so an entry is one whole notice, up to the 4096 bytes
            // of the buffer.
            if (n > 0) m_messages.emplace_back(buffer, static_cast<size_t>(n));
        }
        // What came last, before the stop.
        for (;;) {
            // Datagrams stay queued in the socket after their sender has ended. They are taken
            // without waiting, and the first call that finds nothing ends the loop.
            ssize_t n = recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n <= 0) break;
            m_messages.emplace_back(buffer, static_cast<size_t>(n));
        }
    }
    void stop() {
        m_stop = true;
        // A thread can be joined just once, and messages() and the destructor both come here;
        // joinable() makes the second call harmless.
        if (m_reader.joinable()) m_reader.join();
    }

    std::string m_path;
    int m_fd = -1;
    bool m_bound = false;
    // Set by the test's thread and read by the reader's, hence atomic.
    std::atomic<bool> m_stop{false};
    std::vector<std::string> m_messages;
    std::thread m_reader;
};

class Fleet : public ShowProgram {
  protected:
    // Slide 1 goes to 2 with its left half; 2 has its Exit on the right.
    void two_slides(const std::string& name, int first_marker) {
        // Slide 1 gets first_marker and slide 2 the next number, so shows given markers far enough
        // apart can be told from each other by a single picture.
        write_slide(name + "1.SLD", first_marker);
        write_slide(name + "2.SLD", first_marker + 1);
        LvpBytes::plain(1)
            .slide(1, name + "1")
            .jump(1, 2, kLeftHalf)
            .slide(2, name + "2")
            .exit(1, kRightHalf)
            .end()
            .write(folder.file(name + ".LVP"));
    }
};

} // namespace

TEST_F(Fleet, SystemdHearsReadyTheStatusAndTheWatchdogAtTheIntervalItAsked) {
    two_slides("W", 1);
    // A socket path short enough for sun_path, whatever the temporary folder's length.
    const std::string path = "/tmp/lumivox-notify-" + std::to_string(getpid()) + "-" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name();
    struct Case {
        int ping_ticks;
    };
    // For 10 ticks the player is told 2 * 10.5 ticks of about 54925 microseconds, 1153435 in all.
    // Half of that is ten and a half ticks, and the spare half tick keeps rounding from moving the
    // ping to a neighbouring tick.
    for (Case c : {Case{10}, Case{40}}) {
        SCOPED_TRACE(c.ping_ticks);
        NotifySocket notices(path);
        ASSERT_TRUE(notices.bound());
        // Half the watchdog's time is c.ping_ticks and a half: the player pings each c.ping_ticks.
        const long long usec =
            static_cast<long long>(2 * (c.ping_ticks + 0.5) * 86400e6 / kTicksPerDay);
        const int ticks = 200;
        // The 200 ticks pass one at a time, so the ticks on which a ping falls due are steps of
        // their own in the script.
        RunResult r = play({"--kiosk", "W"}, "snap up\n" + repeated("ticks 1", ticks) + kExitKeys,
                           {"NOTIFY_SOCKET=" + path, "WATCHDOG_USEC=" + std::to_string(usec)});
        EXPECT_EQ(r.status, 0) << r.err;
        std::vector<std::string> m = notices.messages();
        ASSERT_FALSE(m.empty());
        // rfind with position 0 looks at the start of the string alone, so this asks whether the
        // message begins with the text.
        EXPECT_EQ(m[0].rfind("READY=1\nSTATUS=W ", 0), 0u) << m[0];
        EXPECT_NE(m[0].find(": slide 1 W1"), std::string::npos) << m[0];
        // The version: the show's content hash, shortened.
        const std::string version = m[0].substr(std::string("READY=1\nSTATUS=W ").size(), 12);
        // The twelve characters after the show's name must all be lower-case hex digits; npos
        // means that no other character was found.
        EXPECT_EQ(version.find_first_not_of("0123456789abcdef"), std::string::npos) << m[0];
        int pings = 0, readies = 0;
        for (const std::string& one : m) {
            // A ping is counted when it is the whole message, while READY=1 is looked for inside,
            // as it arrives together with a status line.
            pings += one == "WATCHDOG=1";
            readies += one.find("READY=1") != std::string::npos;
        }
        EXPECT_EQ(readies, 1);
        // 200 ticks hold 20 pings at 10 ticks apart and 5 at 40. One fewer is accepted, so the
        // bounds are 19 to 20 and 4 to 5.
        EXPECT_GE(pings, ticks / c.ping_ticks - 1);
        EXPECT_LE(pings, ticks / c.ping_ticks);
    }
}

TEST_F(Fleet, TheStatusLineFollowsTheSlideShown) {
    two_slides("W", 1);
    const std::string path = "/tmp/lumivox-notify-status-" + std::to_string(getpid());
    NotifySocket notices(path);
    ASSERT_TRUE(notices.bound());
    // The left click goes to slide 2 and the right click takes its Exit, which ends the show
    // without a kiosk's key sequence.
    RunResult r =
        play({"W"}, std::string(kLeftClick) + "\n" + kRightClick + "\n", {"NOTIFY_SOCKET=" + path});
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> m = notices.messages();
    // One message for the start and one for the change of slide. No watchdog time is passed here,
    // so no pings are expected between them.
    ASSERT_EQ(m.size(), 2u);
    EXPECT_NE(m[0].find(": slide 1 W1"), std::string::npos) << m[0];
    EXPECT_EQ(m[1].rfind("STATUS=W ", 0), 0u) << m[1];
    EXPECT_NE(m[1].find(": slide 2 W2"), std::string::npos) << m[1];
}

TEST_F(Fleet, SigusrOneWritesTheScreenAsTheHeadlessSnapshotHasIt) {
    two_slides("W", 1);
    // Filled in by the player's thread through o.started and read by the test's thread; 0 means
    // that no player has started yet.
    std::atomic<int> pid{0};
    RunResult r;
    std::thread player([&] {
        // The stream is a temporary, closed at the end of the statement, so the whole script is on
        // disk before the player opens it. Its 600 steps of about a second keep the show up far
        // longer than the test needs.
        std::ofstream(folder.file("script.txt")) << kLeftClick << "\nsnap shown\n"
                                                 << repeated("ticks 18", 600);
        RunOptions o;
        o.env = {"LUMIVOX_DISPLAY=headless", "LUMIVOX_INPUT=" + folder.file("script.txt"),
                 "LUMIVOX_SNAPSHOTS=" + folder.path(), "LUMIVOX_CLOCK=real"};
        o.timeout_seconds = 120;
        o.started = [&](int p) { pid = p; };
        r = run(program("lumishow"), {"--screenshot=" + folder.file("screen.png"), "W"}, o);
    });
    // The snapshot shows that the player is running and has followed the click. Sent too early,
    // SIGUSR1 could meet a process without a handler for it, and its default action ends the
    // process.
    const bool shown = wait_for_file(folder.file("shown.png"));
    if (shown) kill(pid, SIGUSR1);
    const bool written = shown && poll_until([&] { return fs::exists(folder.file("screen.png")); });
    // With a pid of 0, kill would signal the test's own process group.
    if (pid) kill(pid, SIGTERM);
    // The join comes before the first ASSERT. r is written by that thread, and an ASSERT that
    // returned earlier would destroy a thread still joinable, which ends the test program.
    player.join();
    ASSERT_TRUE(written) << r.err;
    Picture screen = read_picture(folder.file("screen.png"));
    Picture snapshot = snap("shown");
    ASSERT_FALSE(screen.empty());
    EXPECT_TRUE(shows_marker(screen, 2)) << "slide 2, where the click went";
    EXPECT_EQ(screen.width, snapshot.width);
    // The two pictures must agree in every pixel, not just in the marker.
    EXPECT_EQ(screen.rgb, snapshot.rgb);
    for (const auto& entry : fs::directory_iterator(folder.path()))
        EXPECT_EQ(entry.path().filename().string().find("screen.png."), std::string::npos)
            << "no temporary is left: " << entry.path();
}

namespace {

// One line gives days, times and a show. The last line matches at all times, and the tests expect
// it to give way whenever one of the lines above it matches too.
constexpr const char* kWeek = "# the shop's week\n"
                              "Mon-Fri 08:00-12:00 MORNING\n"
                              "Sat,Sun 10:00-18:00 WEEKEND\n"
                              "* * FALLBACK\n";

class Schedule : public Fleet {
  protected:
    // The first markers are three apart, so the six slides carry 1, 2, 4, 5, 7 and 8 and a picture
    // names its show as well as its slide.
    void SetUp() override {
        two_slides("MORNING", 1);
        two_slides("WEEKEND", 4);
        two_slides("FALLBACK", 7);
        std::ofstream(folder.file("week.txt")) << kWeek;
    }
    RunResult play_from(const std::string& start, const std::string& script,
                        std::vector<std::string> args = {"--kiosk"}) {
        // No show is named on the command line; the schedule decides which one plays. UTC for the
        // player makes the schedule's hours the same as those in the log.
        args.push_back("--schedule=" + folder.file("week.txt"));
        args.push_back("--log=" + folder.file("log.csv"));
        return play(args, script, {"LUMIVOX_CLOCK_START=" + start, "TZ=UTC"});
    }
    // Each show's start in the log: its name and the minute (2027-01-04T08:00).
    std::vector<std::string> starts() {
        std::vector<std::string> s;
        for (const show::VisitRecord& r : read_log(folder.file("log.csv")))
            if (r.event == show::VisitEvent::Start)
                s.push_back(r.show + " " + show::iso_time(r.time).substr(0, 16));
        return s;
    }
};

// A quarter of an hour on the virtual clock, in ticks, a little over so that a step lands
// just after each whole hour.
constexpr int kQuarter = 16386;

} // namespace

TEST_F(Schedule, AWeekSwitchesShowsAtTheTimesGiven) {
    // Monday 2027-01-04 07:00 to the next Monday 07:00, a quarter of an hour at a time.
    RunResult r =
        play_from("2027-01-04T07:00",
                  "snap first\n" + repeated("ticks " + std::to_string(kQuarter), 7 * 24 * 4) +
                      "snap last\n" + kExitKeys);
    EXPECT_EQ(r.status, 0) << r.err;
    // A day has 96 quarters of 16385.83 ticks, so a step runs a sixth of a tick over. After the
    // 672 steps of the week that is 112 ticks, about six seconds, and the logged minutes are still
    // those of the schedule.
    std::vector<std::string> expected = {"FALLBACK 2027-01-04T07:00"};
    for (int day = 4; day <= 8; ++day) {
        const std::string date = "2027-01-0" + std::to_string(day) + "T";
        expected.push_back("MORNING " + date + "08:00");
        expected.push_back("FALLBACK " + date + "12:00");
    }
    // Between these entries FALLBACK plays on through Friday night and past the midnights, and a
    // day's change alone adds no start.
    for (const char* date : {"2027-01-09T", "2027-01-10T"}) {
        expected.push_back(std::string("WEEKEND ") + date + "10:00");
        expected.push_back(std::string("FALLBACK ") + date + "18:00");
    }
    EXPECT_EQ(starts(), expected);
    EXPECT_TRUE(shows_marker(snap("first"), 7)) << "FALLBACK's first slide";
    EXPECT_TRUE(shows_marker(snap("last"), 7));
}

TEST_F(Schedule, AVisitHoldsTheSwitchUntilItsIdleReturn) {
    // A visit starts at 11:55 on a Monday morning and goes on past noon; its idle return
    // brings the afternoon's show.
    const std::string minute = "ticks 1092\n";
    std::string moving;
    // The position alternates between 300 and 301, so that the pointer really moves at each step
    // and the visit counts as going on.
    for (int i = 0; i < 10; ++i)
        moving += "move " + std::to_string(300 + i % 2) + " 200\n" + minute;
    // Five minutes bring the clock to 11:55 for the click. The ten moves follow at 11:55 to 12:04,
    // and the visiting snapshot is taken at 12:05, when the schedule already asks for FALLBACK.
    RunResult r = play_from("2027-01-04T11:50",
                            repeated(minute, 5) + kLeftClick + "\n" + moving + "snap visiting\n" +
                                repeated(minute, 10) + "snap after\n" + kExitKeys,
                            {"--kiosk=270"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The last move at 12:04, and idle four and a half minutes later.
    EXPECT_EQ(starts(),
              (std::vector<std::string>{"MORNING 2027-01-04T11:50", "FALLBACK 2027-01-04T12:08"}));
    // The idle return still belongs to the old show, which shows its first slide and ends before
    // the next one starts. The moves leave no event.
    EXPECT_EQ(event_list(read_log(folder.file("log.csv"))),
              "start:MORNING loaded:MORNING shown:1 click shown:2 idle shown:1 end "
              "start:FALLBACK loaded:FALLBACK shown:1 end ");
    EXPECT_TRUE(shows_marker(snap("visiting"), 2)) << "the morning's slide 2, mid-visit";
    EXPECT_TRUE(shows_marker(snap("after"), 7));
}

TEST_F(Schedule, AScheduleWithAMistakeIsRefusedWithItsLineNumber) {
    struct Case {
        const char* text;
        const char* said;
    };
    const Case cases[] = {
        {"Mon-Fri 08:00-12:00 MORNING\nMonday 10:00-11:00 X\n", "line 2: days"},
        {"\n# blank and comment lines count\nMon 08:00-25:00 X\n", "line 3: times"},
        {"Mon 12:00-12:00 X\n", "line 1: times"},
        {"Sat,Sun 10:00-18:00\n", "line 1: the show's name is missing"},
        {"* * TWO WORDS\n", "line 1: one show a line"},
        {"Mon,,Tue * X\n", "line 1: days"},
        {"# nothing but a comment\n", "no line names a show"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Replaces the week that SetUp wrote; the two programs then read the same faulty file and
        // must say the same about it.
        std::ofstream(folder.file("week.txt")) << c.text;
        RunResult r = play_from("2027-01-04T07:00", kExitKeys);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("week.txt"), std::string::npos) << r.err;
        RunResult check = run(program("lumicheck"), {"--schedule=" + folder.file("week.txt")});
        // The two programs use different statuses for the same mistake: 1 from the player, 2 from
        // lumicheck.
        EXPECT_EQ(check.status, 2);
        EXPECT_NE(check.err.find(c.said), std::string::npos) << check.err;
    }
}

TEST_F(Schedule, LumicheckChecksEveryShowTheScheduleNames) {
    RunOptions here;
    // The schedule is named without its folder here, so lumicheck runs in the folder that holds it
    // and the shows.
    here.cwd = folder.path();
    RunResult good = run(program("lumicheck"), {"--schedule=week.txt"}, here);
    EXPECT_EQ(good.status, 0) << good.out << good.err;
    // One show loses a slide file, another is not there at all.
    fs::remove(folder.file("WEEKEND2.SLD"));
    std::ofstream(folder.file("week.txt")) << kWeek << "Mon 13:00-14:00 ABSENT\n";
    RunResult bad = run(program("lumicheck"), {"--schedule=week.txt"}, here);
    // Two kinds of trouble are present, a missing slide file and a missing show, and the graver
    // one sets the status.
    EXPECT_EQ(bad.status, 2) << "a show that cannot be read";
    EXPECT_NE(bad.out.find("WEEKEND: "), std::string::npos) << bad.out;
    EXPECT_NE(bad.out.find("WEEKEND2"), std::string::npos) << bad.out;
    // A show without findings is not listed, so its name with the colon must not appear.
    EXPECT_EQ(bad.out.find("MORNING: "), std::string::npos) << bad.out;
    EXPECT_NE(bad.err.find("ABSENT"), std::string::npos) << bad.err;
    // ABSENT is gone from the schedule while WEEKEND2.SLD is still missing, which leaves the
    // finding alone and lowers the status from 2 to 1.
    std::ofstream(folder.file("week.txt")) << kWeek;
    RunResult found = run(program("lumicheck"), {"--schedule=week.txt"}, here);
    EXPECT_EQ(found.status, 1) << "a finding, every show read";
}

TEST_F(Fleet, AKioskTakesAShowRewrittenDuringAVisitAtItsIdleReturn) {
    two_slides("W", 1);
    std::vector<std::thread> writers;
    // Slide 2 changes while the visitor looks at it.
    writers.emplace_back([this] {
        // The snapshot is taken after the click, so its file tells the writer that slide 2 is on
        // the screen.
        poll_until([&] { return fs::exists(folder.file("visiting.png")); });
        // The new markers 5 and 6 are not used by the old show, so a picture tells at once whether
        // it comes from the old files or the new.
        marker_slide(5).write(folder.file("W2.SLD"));
        marker_slide(6).write(folder.file("W1.SLD"));
    });
    // Idle after 3 s: the change waits that long, a second of it watched, on the real clock.
    RunResult r = play({"--kiosk=3", "--watch", "--log=" + folder.file("log.csv"), "W"},
                       std::string(kLeftClick) + "\nsnap visiting\nticks 18\nsnap held\n" +
                           repeated("ticks 18", 5) + "snap home\n" + kExitKeys,
                       {"LUMIVOX_CLOCK=real"});
    for (std::thread& t : writers)
        t.join();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(shows_marker(snap("held"), 2)) << "the visit's slide stays as it was";
    // The held snapshot comes about a second after the click, when no idle return is due yet;
    // neither the file on disk nor the watch may touch the slide before that.
    EXPECT_FALSE(shows_marker(snap("held"), 5));
    EXPECT_TRUE(shows_marker(snap("home"), 6)) << "the new first slide, after the idle return";
    // The idle return first shows slide 1 of the show in memory, and then the changed one is
    // loaded and shown. It is the same show, so there is a second loaded but no second start.
    EXPECT_EQ(event_list(read_log(folder.file("log.csv"))),
              "start:W loaded:W shown:1 click shown:2 idle shown:1 loaded:W shown:1 end ");
}

TEST_F(Fleet, AVisitOfTenMinutesGivesWayToTheChangedShow) {
    // The visit's own click rewrites slide 1 (a command control), so that the change comes at
    // a known moment of the virtual clock; the visitor then keeps moving for eleven minutes.
    write_slide("W1.SLD", 1);
    // Marker 6 waits in a file of its own until the click copies it over slide 1.
    write_slide("NEW.SLD", 6);
    LvpBytes::plain(1)
        .slide(1, "W1")
        .command(1, "cp " + folder.file("NEW.SLD") + " " + folder.file("W1.SLD"), false, kRightHalf)
        .end()
        .write(folder.file("W.LVP"));
    std::string script = std::string(kRightClick) + "\n";
    for (int minute = 1; minute <= 11; ++minute) {
        // A move about once a minute stays far below the 300 s of the kiosk, so no idle return can
        // be what brings the new show.
        script += "move " + std::to_string(300 + minute % 2) + " 200\nticks 1092\n";
        // Nine steps are 9828 ticks, about 540 s, and eleven are 12012, about 660 s. The ten
        // minutes fall between the two snapshots.
        if (minute == 9) script += "snap nine\n";
    }
    script += std::string("snap eleven\n") + kExitKeys;
    RunResult r =
        play({"--kiosk=300", "--kiosk-commands", "--watch", "--log=" + folder.file("log.csv"), "W"},
             script);
    EXPECT_EQ(r.status, 0) << r.err;
    // The log below has slide 1 shown again right after the command had rewritten its file, and
    // the picture is still the old one.
    EXPECT_TRUE(shows_marker(snap("nine"), 1)) << "held while the visit goes on";
    EXPECT_TRUE(shows_marker(snap("eleven"), 6)) << "taken after ten minutes of it";
    // No idle appears among the events: the second load came while the visitor was still moving.
    EXPECT_EQ(event_list(read_log(folder.file("log.csv"))),
              "start:W loaded:W shown:1 click command shown:1 loaded:W shown:1 end ");
}
