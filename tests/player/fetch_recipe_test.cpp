// The fetch-and-swap recipe run whole: lumivox-fetch against python3's http.server on the
// loopback, and a kiosk watching the file it replaces.
#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "tests/support/loopback.h"
#include "tests/support/show_fixture.h"
#include "tests/support/waiting.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// python3 -m http.server on 127.0.0.1, serving a folder, stopped when it goes.
class WebServer {
  public:
    // The port is picked before the fork, so parent and child hold the same number. The
    // constructor returns once that port answers or the wait gives up, and up() tells which it
    // was.
    explicit WebServer(const std::string& folder) : m_port(free_loopback_port()) {
        m_pid = fork();
        if (m_pid == 0) {
            const std::string port = std::to_string(m_port);
            // Python's request lines go to /dev/null, which keeps them out of the test's own
            // output.
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execlp("python3", "python3", "-m", "http.server", port.c_str(), "--bind", "127.0.0.1",
                   "--directory", folder.c_str(), static_cast<char*>(nullptr));
            // Reached only when execlp fails. _exit leaves without running the exit handlers or
            // flushing the buffers copied from the test process; 127 is the shell's status for a
            // command not found.
            _exit(127);
        }
        m_up = poll_until([this] { return loopback_port_answers(m_port); });
    }
    ~WebServer() {
        kill(m_pid, SIGTERM);
        // Waiting for the child reaps it and makes sure the server is gone before the destructor
        // returns, so a fetch made right after server.reset() finds nobody listening.
        waitpid(m_pid, nullptr, 0);
    }
    bool up() const { return m_up; }
    std::string url(const std::string& file) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + "/" + file;
    }

  private:
    int m_port;
    pid_t m_pid = 0;
    bool m_up = false;
};

class FetchRecipe : public ShowProgram {
  protected:
    void SetUp() override {
        // The shell's command -v prints nothing for a program it cannot find. A skip here leaves
        // server null and the test body does not run.
        if (command_output("command -v curl").empty() ||
            command_output("command -v python3").empty())
            GTEST_SKIP() << "curl or python3 is not installed";
        fs::create_directories(folder.file("author"));
        fs::create_directories(folder.file("served"));
        fs::create_directories(folder.file("kiosk"));
        server = std::make_unique<WebServer>(folder.file("served"));
        ASSERT_TRUE(server->up());
    }
    // The author's show of two slides whose first shows `marker`, compiled onto the server,
    // its time `age` seconds before now (the server's Last-Modified).
    void publish(int marker, int age) {
        // The markers follow each other, so one picture tells both the show and the slide:
        // publish(1, ...) gives 1 and 2, publish(5, ...) gives 5 and 6.
        marker_slide(marker).write(folder.file("author/F1.SLD"));
        marker_slide(marker + 1).write(folder.file("author/F2.SLD"));
        LvpBytes::plain(1)
            .slide(1, "F1")
            .jump(1, 2, kLeftHalf)
            .slide(2, "F2")
            .jump(1, 1, kLeftHalf)
            .end()
            .write(folder.file("author/F.LVP"));
        RunOptions here;
        here.cwd = folder.file("author");
        // lumicomp asks before it writes over a file.
        fs::remove(folder.file("served/SHOW.LVP"));
        ASSERT_EQ(run(program("lumicomp"), {"F", folder.file("served/SHOW")}, here).status, 0);
        // HTTP dates count whole seconds, so two versions made within one second could look
        // equally old. The tests keep them apart by publishing the first with an age of 100.
        const auto when = fs::file_time_type::clock::now() - std::chrono::seconds(age);
        fs::last_write_time(folder.file("served/SHOW.LVP"), when);
    }
    RunResult fetch() {
        RunOptions o;
        // The script is pointed at the lumicheck of this build.
        o.env = {"LUMICHECK=" + program("lumicheck")};
        // The address is renewed while a server runs and otherwise kept, so a fetch after
        // server.reset() still asks at the port that has gone quiet.
        if (server) url = server->url("SHOW.LVP");
        return run("/bin/sh",
                   {std::string(LUMIVOX_SOURCE_DIR) + "/player/lumivox-fetch", url,
                    folder.file("kiosk/SHOW.LVP")},
                   o);
    }
    std::string kiosk_bytes() { return read_bytes(folder.file("kiosk/SHOW.LVP")); }
    // A file that cannot be opened reads as an empty string.
    static std::string read_bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::unique_ptr<WebServer> server;
    std::string url; // the server's, kept after it stops
};

// Tells a replaced file from an untouched one even when the bytes are equal, since a new file
// moved into place brings its own inode. 0 stands for a file that is not there.
ino_t inode(const std::string& path) {
    struct stat s {};
    return stat(path.c_str(), &s) == 0 ? s.st_ino : 0;
}

} // namespace

TEST_F(FetchRecipe, FetchesOnlyWhatIsNewerAndChecksIt) {
    publish(1, 100);
    RunResult first = fetch();
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(kiosk_bytes(), read_bytes(folder.file("served/SHOW.LVP")));
    const ino_t was = inode(folder.file("kiosk/SHOW.LVP"));

    RunResult again = fetch();
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(inode(folder.file("kiosk/SHOW.LVP")), was) << "not modified: left alone";

    // A newer file that is no show is refused; the kiosk's stays.
    const std::string kept = kiosk_bytes();
    // Writing stamps the file with the present time, about 100 seconds later than the stamp
    // publish(1, 100) gave, so the server offers it as newer.
    std::ofstream(folder.file("served/SHOW.LVP"), std::ios::binary) << "not a show at all";
    RunResult broken = fetch();
    EXPECT_EQ(broken.status, 1);
    EXPECT_NE(broken.err.find("does not check"), std::string::npos) << broken.err;
    EXPECT_EQ(kiosk_bytes(), kept);
    for (const auto& entry : fs::directory_iterator(folder.file("kiosk")))
        EXPECT_EQ(entry.path().filename(), "SHOW.LVP") << "nothing else is left";

    server.reset();
    EXPECT_EQ(fetch().status, 1) << "no server";
    EXPECT_EQ(kiosk_bytes(), kept);
}

TEST_F(FetchRecipe, AKioskTakesTheNewShowAtItsNextIdleReturn) {
    publish(1, 100);
    ASSERT_EQ(fetch().status, 0);
    // The fetch waits for the snapshot taken after the click, so the new show arrives in the
    // middle of the visit and not before it.
    std::thread fetcher([this] {
        poll_until([&] { return fs::exists(folder.file("visiting.png")); });
        publish(5, 0);
        fetch();
        std::ofstream(folder.file("fetched")) << "";
    });
    // The visit goes on until after the fetch, then ends with the idle return after 3 s.
    std::string script = std::string(kLeftClick) + "\nsnap visiting\n";
    // 18 ticks are just under a second. The held snapshot comes about 2 s after the click, before
    // the idle return at 3 s, and the home snapshot at about 8 s, well after it.
    for (int i = 0; i < 2; ++i)
        script += "ticks 18\n";
    script += "snap held\n";
    for (int i = 0; i < 6; ++i)
        script += "ticks 18\n";
    script += "snap home\nkey F10\ntext quit\n";
    RunResult r =
        play({"--kiosk=3", "--watch", "--log=" + folder.file("log.csv"), folder.file("kiosk/SHOW")},
             script, {"LUMIVOX_CLOCK=real"});
    fetcher.join();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(shows_marker(snap("held"), 2)) << "the visit's slide, of the old show";
    EXPECT_TRUE(shows_marker(snap("home"), 5)) << "the new show's first slide";
    std::ifstream log(folder.file("log.csv"));
    std::string text((std::istreambuf_iterator<char>(log)), {});
    const size_t idle = text.find(",idle,");
    // The search for the second load starts one character past the first. If there is no first,
    // npos + 1 wraps to 0 and the search again finds nothing.
    const size_t second_loaded = text.find(",loaded,", text.find(",loaded,") + 1);
    ASSERT_NE(idle, std::string::npos) << text;
    ASSERT_NE(second_loaded, std::string::npos) << text;
    EXPECT_LT(idle, second_loaded) << text;
}
