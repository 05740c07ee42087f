// lumishow --mqtt against a real mosquitto broker that each test starts on a free loopback port
// and stops again: the retained status, commands, a broker that goes away and comes back, the
// last will, and a login the broker refuses. Skipped where mosquitto is not installed.
#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <mosquitto.h>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "tests/support/loopback.h"
#include "tests/support/show_fixture.h"
#include "tests/support/waiting.h"

using namespace testing_support;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Runs the player as a separate process and judges it by what reaches the broker, by the pictures
// it writes and by what it prints on stderr. A test makes a Broker, starts the player on a thread
// with start_player, and attaches a Listener whose network thread collects messages under a lock.
// The test then polls copies of that list until a status fits, giving up after the time below. The
// player's pid is shared between threads, while its result may be read only after end_player has
// joined the thread.
constexpr std::chrono::milliseconds kBrokerPatience{30000};
constexpr const char* kDevice = "kiosk-7";

// An empty result means neither path exists; SetUp skips the test on that, so start() is not
// reached without a binary.
std::string mosquitto_binary() {
    for (const char* p : {"/usr/sbin/mosquitto", "/usr/bin/mosquitto"})
        if (fs::exists(p)) return p;
    return "";
}

// A port nobody listens on now, on the loopback only.
// A mosquitto of the test's own on 127.0.0.1, stopped (and waited for) when it goes.
class Broker {
  public:
    // The port is chosen and the configuration written here, not in start(). The url is therefore
    // known before the broker runs, and a second start() after stop() comes back on the same port.
    Broker(const std::string& folder, const std::string& password_file = "")
        : m_folder(folder), m_port(free_loopback_port()) {
        std::ofstream conf(folder + "/mosquitto.conf");
        // With persistence off, a restarted broker has forgotten its retained messages, so a
        // retained status seen after a restart must have been published anew.
        conf << "listener " << m_port << " 127.0.0.1\n"
             << "persistence false\n"
             << "log_dest none\n";
        if (password_file.empty())
            conf << "allow_anonymous true\n";
        else
            conf << "allow_anonymous false\npassword_file " << password_file << "\n";
    }
    ~Broker() { stop(SIGTERM); }
    int port() const { return m_port; }
    std::string url() const { return "mqtt://127.0.0.1:" + std::to_string(m_port); }

    bool start() {
        // fork returns 0 in the child, which becomes mosquitto. If execl fails, _exit ends the
        // child at once, without running the exit handlers and buffer flushes it inherited from
        // the test process.
        m_pid = fork();
        if (m_pid == 0) {
            const std::string conf = m_folder + "/mosquitto.conf";
            execl(mosquitto_binary().c_str(), "mosquitto", "-c", conf.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        // The child exists before it listens, so success means that the port answers, not that the
        // fork worked.
        return poll_until([this] { return loopback_port_answers(m_port); }, kBrokerPatience);
    }
    void stop(int signal) {
        // Covers a broker never started, one already stopped and a failed fork. Without it, kill
        // with pid -1 would signal every process the user may signal, and pid 0 the test's own
        // process group.
        if (m_pid <= 0) return;
        kill(m_pid, signal);
        // Waiting reaps the child and makes sure it has let go of the port before a restart.
        // Setting m_pid to 0 afterwards turns the destructor's stop() into a no-op when the test
        // has already stopped the broker.
        waitpid(m_pid, nullptr, 0);
        m_pid = 0;
    }

  private:
    std::string m_folder;
    int m_port;
    pid_t m_pid = 0;
};

struct Message {
    std::string topic;
    std::string payload;
    // Set when the broker hands over a kept message to a new subscription. A client already
    // subscribed gets the same publication with the flag clear, so checking for a kept status
    // takes a Listener that connects afterwards.
    bool retained = false;
};

// The test's own client, subscribed to everything of the device's from the moment it connects.
class Listener {
  public:
    explicit Listener(int port, const std::string& user = "", const std::string& password = "") {
        mosquitto_lib_init();
        // A null id with a clean session lets the library make up an id, so several Listeners can
        // be connected side by side. The callbacks get `this` as their user data, so the object
        // must stay where it is.
        m_client = mosquitto_new(nullptr, true, this);
        if (!user.empty()) mosquitto_username_pw_set(m_client, user.c_str(), password.c_str());
        // Subscribing on each successful connect, rather than once after mosquitto_connect, also
        // restores the subscription after a reconnect, since a clean session does not keep it. A
        // refused login (rc not 0) subscribes to nothing.
        mosquitto_connect_callback_set(m_client, [](mosquitto* m, void*, int rc) {
            if (rc == 0) mosquitto_subscribe(m, nullptr, "lumivox/#", 1);
        });
        // Runs on the library's network thread, hence the lock. The payload is copied by its
        // length because a screenshot is binary and may hold zero bytes, and because the library
        // frees the message after the callback.
        mosquitto_message_callback_set(
            m_client, [](mosquitto*, void* self, const mosquitto_message* m) {
                auto* l = static_cast<Listener*>(self);
                std::lock_guard<std::mutex> held(l->m_lock);
                l->m_messages.push_back({m->topic,
                                         std::string(static_cast<const char*>(m->payload),
                                                     static_cast<size_t>(m->payloadlen)),
                                         m->retain});
            });
        mosquitto_reconnect_delay_set(m_client, 1, 1, false);
        mosquitto_connect(m_client, "127.0.0.1", port, 30);
        mosquitto_loop_start(m_client);
    }
    ~Listener() {
        // Disconnecting comes first: loop_stop without force joins the network thread, which ends
        // only after a disconnect. The client can be destroyed once no thread uses it.
        mosquitto_disconnect(m_client);
        mosquitto_loop_stop(m_client, false);
        mosquitto_destroy(m_client);
    }
    // Sent with QoS 1 and not retained, so the broker does not hand an old command to a player
    // that subscribes later. The callers wait for a status on this Listener first, which shows
    // that it is connected.
    void publish(const std::string& topic, const std::string& text) {
        mosquitto_publish(m_client, nullptr, topic.c_str(), static_cast<int>(text.size()),
                          text.data(), 1, false);
    }
    // Returns a copy, so callers can parse and check at leisure while the network thread goes on
    // appending.
    std::vector<Message> messages() {
        std::lock_guard<std::mutex> held(m_lock);
        return m_messages;
    }
    // The newest status that `wanted` accepts, waited for; null JSON when none comes.
    json status_where(const std::function<bool(const json&, const Message&)>& wanted) {
        json found;
        poll_until(
            [&] {
                // Each poll goes through the whole history without stopping at a match, so the
                // last fitting status wins. Statuses that came before the call count too: a caller
                // waiting for a change must ask for something the earlier ones did not have.
                for (const Message& m : messages()) {
                    if (m.topic != std::string("lumivox/") + kDevice + "/status") continue;
                    // The false makes malformed text a discarded value instead of an exception, so
                    // it is passed over.
                    json j = json::parse(m.payload, nullptr, false);
                    if (!j.is_discarded() && wanted(j, m)) found = j;
                }
                return !found.is_null();
            },
            kBrokerPatience);
        return found;
    }
    // Like status_where, but for raw payloads on an exact topic. An empty payload counts as not
    // arrived, and an empty result means the wait ran out.
    std::string payload_on(const std::string& topic) {
        std::string found;
        poll_until(
            [&] {
                for (const Message& m : messages())
                    if (m.topic == topic) found = m.payload;
                return !found.empty();
            },
            kBrokerPatience);
        return found;
    }

  private:
    mosquitto* m_client = nullptr;
    std::mutex m_lock;
    std::vector<Message> m_messages;
};

bool on_slide(const json& j, int n) {
    // The state is tested first, so an offline status is turned down before its slide is looked
    // at; a slide that is not an object is no match either.
    return j.value("state", "") == "online" && j["slide"].is_object() && j["slide"]["number"] == n;
}

class Mqtt : public ShowProgram {
  protected:
    void SetUp() override {
        if (mosquitto_binary().empty()) GTEST_SKIP() << "mosquitto is not installed";
        // Slide k carries marker k, which lets a screenshot tell which slide is up. No jump leads
        // to slide 3, so being there shows that a command was obeyed.
        for (int k = 1; k <= 3; ++k)
            write_slide("M" + std::to_string(k) + ".SLD", k);
        // 1 goes to 2 with its left half; 2 and 3 go back to 1.
        LvpBytes::plain(1)
            .slide(1, "M1")
            .jump(1, 2, kLeftHalf)
            .slide(2, "M2")
            .jump(1, 1, kLeftHalf)
            .slide(3, "M3")
            .jump(1, 1, kLeftHalf)
            .end()
            .write(folder.file("M.LVP"));
    }
    // Runs after a failed ASSERT or a skip as well. The thread must be joined before the fixture
    // goes, because it writes to members and destroying a joinable std::thread ends the whole test
    // program.
    void TearDown() override { end_player(SIGTERM); }

    // Starts the kiosk on its own thread: `script` first, then a long wait of real time that
    // the test ends by a signal.
    void start_player(const std::string& url, const std::string& script = "",
                      std::vector<std::string> more = {}) {
        std::string s = script;
        for (int i = 0; i < 1200; ++i)
            s += "ticks 9\n";
        std::ofstream(folder.file("script.txt")) << s;
        std::vector<std::string> args = {"--kiosk", "--mqtt=" + url,
                                         std::string("--device=") + kDevice,
                                         "--screenshot=" + folder.file("screen.png")};
        args.insert(args.end(), more.begin(), more.end());
        args.push_back("M");
        // args is captured by copy, since the local vector is gone once start_player returns while
        // the thread may still be using it.
        m_player = std::thread([this, args] {
            RunOptions o;
            o.env = {"LUMIVOX_DISPLAY=headless", "LUMIVOX_INPUT=" + folder.file("script.txt"),
                     "LUMIVOX_SNAPSHOTS=" + folder.path(), "LUMIVOX_CLOCK=real"};
            o.timeout_seconds = 300;
            o.started = [this](int p) { m_pid = p; };
            m_result = run(program("lumishow"), args, o);
        });
        poll_until([this] { return m_pid != 0; });
    }
    // The signal goes before the join, which would otherwise wait for the script to run out. Once
    // joined, a further call sends nothing and returns the same result, as TearDown does after a
    // test that ended the player itself.
    RunResult end_player(int signal) {
        if (m_player.joinable()) {
            if (m_pid) kill(m_pid, signal);
            m_player.join();
        }
        return m_result;
    }
    // True once the player catches SIGUSR1: sent before that, its default action ends the
    // player, which a slow start (a sanitized build on a busy machine) makes likely.
    bool catches_screenshot_signal() const {
        std::ifstream status("/proc/" + std::to_string(m_pid.load()) + "/status");
        // SigCgt is a hexadecimal mask of caught signals in which signal n is bit n - 1. Where
        // SIGUSR1 is 10, a mask of 200 shifted right by 9 gives 1, so it is caught. If the process
        // is gone, the file does not open and the answer is false.
        for (std::string line; std::getline(status, line);)
            if (line.rfind("SigCgt:", 0) == 0)
                return std::stoull(line.substr(7), nullptr, 16) >> (SIGUSR1 - 1) & 1;
        return false;
    }
    // The screen written on SIGUSR1, once it is there.
    Picture screenshot() {
        // The old picture is removed first, so that a file found afterwards comes from this signal
        // and not from an earlier call.
        fs::remove(folder.file("screen.png"));
        poll_until([this] { return catches_screenshot_signal(); });
        kill(m_pid, SIGUSR1);
        poll_until([this] { return fs::exists(folder.file("screen.png")); });
        return read_picture(folder.file("screen.png"));
    }

    // Written by the player's thread through o.started and read by the test's thread, hence
    // atomic.
    std::atomic<int> m_pid{0};
    std::thread m_player;
    RunResult m_result;
};

} // namespace

TEST_F(Mqtt, TheRetainedStatusAfterStartAndAfterAClick) {
    struct Case {
        const char* name;
        std::string script;
        int slide;
        int visits;
    };
    // The click lands in the left half of slide 1, which jumps to slide 2 and counts as one visit;
    // with no script the show stays on slide 1 with none.
    const Case cases[] = {{"started", "", 1, 0}, {"clicked", std::string(kLeftClick) + "\n", 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Broker broker(folder.path());
        ASSERT_TRUE(broker.start());
        start_player(broker.url(), c.script);
        {
            Listener early(broker.port());
            json j = early.status_where([&](const json& s, const Message&) {
                return on_slide(s, c.slide) && s["visits_today"] == c.visits;
            });
            ASSERT_FALSE(j.is_null());
            EXPECT_EQ(j["device"], kDevice);
            EXPECT_EQ(j["show"], "M");
            EXPECT_EQ(j["slide"]["name"], "M" + std::to_string(c.slide));
            EXPECT_EQ(j["version"].get<std::string>().size(), 64u) << "the content hash";
            EXPECT_EQ(j["errors"], 0);
            EXPECT_TRUE(j["up_since"].is_string());
            EXPECT_EQ(j["last_visit"].is_string(), c.visits > 0);
        }
        // One who comes later finds it kept by the broker.
        Listener late(broker.port());
        json kept = late.status_where(
            [&](const json& s, const Message& m) { return m.retained && on_slide(s, c.slide); });
        EXPECT_FALSE(kept.is_null());
        // Needed within the loop: the next start_player assigns to m_player, and assigning to a
        // thread not yet joined would end the test program. It also ends the player before this
        // round's broker goes.
        end_player(SIGTERM);
    }
}

TEST_F(Mqtt, CommandsAreActedOnAndNoOthers) {
    Broker broker(folder.path());
    ASSERT_TRUE(broker.start());
    start_player(broker.url());
    Listener l(broker.port());
    ASSERT_FALSE(
        l.status_where([](const json& s, const Message&) { return on_slide(s, 1); }).is_null());
    // Another device's command, and words that are no command, change nothing here.
    l.publish("lumivox/kiosk-8/command", "slide 2");
    l.publish(std::string("lumivox/") + kDevice + "/command", "slide two");
    l.publish(std::string("lumivox/") + kDevice + "/command", "slide 3");
    json three = l.status_where([](const json& s, const Message&) { return on_slide(s, 3); });
    ASSERT_FALSE(three.is_null());
    // Exactly 1 shows both halves: "slide two" was counted, and the command for kiosk-8 was not.
    EXPECT_EQ(three["errors"], 1) << "the one not taken is counted";
    // Obeying kiosk-8's "slide 2" might have shown slide 2 only briefly before slide 3, so the
    // whole history is searched and not just the newest status.
    for (const Message& m : l.messages()) {
        if (m.topic.find("/status") != std::string::npos) {
            EXPECT_FALSE(on_slide(json::parse(m.payload), 2)) << m.payload;
        }
    }

    l.publish(std::string("lumivox/") + kDevice + "/command", "screenshot");
    const std::string png = l.payload_on(std::string("lumivox/") + kDevice + "/screenshot");
    ASSERT_FALSE(png.empty());
    // read_picture takes a path, so the payload goes through a file. The unnamed stream closes at
    // the end of this statement, before the file is read.
    std::ofstream(folder.file("sent.png"), std::ios::binary) << png;
    Picture sent = read_picture(folder.file("sent.png"));
    EXPECT_TRUE(shows_marker(sent, 3));
    EXPECT_EQ(sent.rgb, screenshot().rgb) << "the picture sent is the screen";

    l.publish(std::string("lumivox/") + kDevice + "/command", "first");
    EXPECT_FALSE(l.status_where([](const json& s, const Message&) {
                      // Slide 1 was already reported at the start, with no errors; asking for one
                      // error rules that status out.
                      return on_slide(s, 1) && s["errors"] == 1;
                  }).is_null());

    // reload reads the show again: a changed slide gives another version.
    const std::string before = three["version"];
    write_slide("M1.SLD", 6);
    l.publish(std::string("lumivox/") + kDevice + "/command", "reload");
    json reloaded = l.status_where(
        [&](const json& s, const Message&) { return on_slide(s, 1) && s["version"] != before; });
    ASSERT_FALSE(reloaded.is_null());
    EXPECT_TRUE(shows_marker(screenshot(), 6));
}

TEST_F(Mqtt, TheShowGoesOnWithoutItsBrokerAndTheStatusComesBack) {
    // Held by pointer so that the broker can be destroyed before the player is ended.
    auto broker = std::make_unique<Broker>(folder.path());
    const int port = broker->port();
    ASSERT_TRUE(broker->start());
    start_player(broker->url());
    {
        Listener l(port);
        ASSERT_FALSE(
            l.status_where([](const json& s, const Message&) { return on_slide(s, 1); }).is_null());
    }
    broker->stop(SIGTERM);
    // The show still answers: a screenshot is written while no broker is there.
    EXPECT_TRUE(shows_marker(screenshot(), 1));
    ASSERT_TRUE(broker->start()) << "the same port again";
    {
        Listener back(port);
        EXPECT_FALSE(back.status_where([](const json& s, const Message&) { return on_slide(s, 1); })
                         .is_null())
            << "the player came back by itself";
    }
    Listener later(port);
    EXPECT_FALSE(later
                     .status_where([](const json& s, const Message& m) {
                         // The Listener above accepts a status sent live; this one connects later
                         // and accepts only one that the restarted broker has kept.
                         return m.retained && on_slide(s, 1);
                     })
                     .is_null())
        << "and its status is kept again";
    broker.reset();
    // The player's stderr can be checked only after it has ended, when its thread has stored the
    // result.
    RunResult r = end_player(SIGTERM);
    EXPECT_NE(r.err.find("is gone; the show goes on"), std::string::npos) << r.err;
}

TEST_F(Mqtt, ABrokerNotThereAtTheStartIsReachedOnceItComes) {
    Broker broker(folder.path());
    // Nothing listens on the port yet; the constructor has merely fixed its number, which is all
    // the url needs.
    start_player(broker.url());
    // The show plays without it: its screen is there to be taken.
    EXPECT_TRUE(shows_marker(screenshot(), 1));
    ASSERT_TRUE(broker.start());
    Listener l(broker.port());
    EXPECT_FALSE(
        l.status_where([](const json& s, const Message&) { return on_slide(s, 1); }).is_null());
    RunResult r = end_player(SIGTERM);
    EXPECT_NE(r.err.find("is not there yet"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("is reached"), std::string::npos) << r.err;
}

TEST_F(Mqtt, ThePlayerKilledLeavesItsLastWill) {
    Broker broker(folder.path());
    ASSERT_TRUE(broker.start());
    start_player(broker.url());
    Listener l(broker.port());
    ASSERT_FALSE(
        l.status_where([](const json& s, const Message&) { return on_slide(s, 1); }).is_null());
    // SIGKILL cannot be caught, so the player has no chance to report anything itself. The offline
    // status has to come from the broker, which publishes the will when the connection breaks.
    end_player(SIGKILL);
    json will = l.status_where(
        [](const json& s, const Message&) { return s.value("state", "") == "offline"; });
    ASSERT_FALSE(will.is_null());
    EXPECT_EQ(will["device"], kDevice);
}

TEST_F(Mqtt, AWrongPasswordIsSaidOnceAndTheShowPlays) {
    const std::string passwords = folder.file("passwords");
    // The file is created empty first, because mosquitto_passwd -b adds a user to an existing
    // file.
    std::ofstream(passwords) << "";
    ASSERT_EQ(std::system(("mosquitto_passwd -b " + passwords + " kiosk right-one").c_str()), 0);
    // The broker reads it as the user it becomes.
    folder.open_to_everyone();
    fs::permissions(passwords, fs::perms::owner_read | fs::perms::owner_write |
                                   fs::perms::group_read | fs::perms::others_read);
    Broker broker(folder.path(), passwords);
    ASSERT_TRUE(broker.start());
    std::ofstream(folder.file("wrong.txt")) << "kiosk\nwrong-one\n";
    // Long enough for several tries, each refused.
    std::string script = "snap playing\n";
    for (int i = 0; i < 8; ++i)
        script += "ticks 18\n";
    script += std::string(kLeftClick) + "\nsnap clicked\nkey F10\ntext quit\n";
    std::ofstream(folder.file("script.txt")) << script;
    // play runs the script to its end and returns the result directly, so this part needs neither
    // the player thread nor a signal.
    RunResult r =
        play({"--kiosk", "--mqtt=" + broker.url(), "--mqtt-auth=" + folder.file("wrong.txt"), "M"},
             script, {"LUMIVOX_CLOCK=real"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(shows_marker(snap("clicked"), 2)) << "the show played";
    const std::string said = "refused the player";
    const size_t first = r.err.find(said);
    EXPECT_NE(first, std::string::npos) << r.err;
    // Searching on from one past the first hit finds a second one. Had there been no first hit,
    // first + 1 would wrap to 0 and the search would simply find nothing again.
    EXPECT_EQ(r.err.find(said, first + 1), std::string::npos) << "once: " << r.err;
    EXPECT_EQ(r.err.find("wrong-one"), std::string::npos) << "the password is never said";

    // The right one is let in.
    std::ofstream(folder.file("right.txt")) << "kiosk\nright-one\n";
    start_player(broker.url(), "", {"--mqtt-auth=" + folder.file("right.txt")});
    // This broker takes no anonymous clients, so the Listener has to log in too.
    Listener l(broker.port(), "kiosk", "right-one");
    EXPECT_FALSE(
        l.status_where([](const json& s, const Message&) { return on_slide(s, 1); }).is_null());
    // The result belongs to this second run alone, so the refusal printed by the first one does
    // not count here.
    EXPECT_EQ(end_player(SIGTERM).err.find(said), std::string::npos);
}
