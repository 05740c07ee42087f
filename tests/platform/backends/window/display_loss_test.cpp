// The X server killed under the player and the designer in the window: each ends at once, with
// a message and a failure status, leaving no temporary file and spending no time spinning.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>

#include "tests/platform/backends/window/window_support.h"
#include "tests/support/lvp_bytes.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_snapshot.h"
#include "tests/support/waiting.h"
#include "tools/sld_writer.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// A program in the window, its standard error kept in a file.
struct WindowRun {
    pid_t pid = -1;
    WindowRun(const std::string& path, const std::vector<std::string>& args, const XvfbSession& x,
              const std::string& err) {
        pid = fork();
        if (pid == 0) {
            int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            int to = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(to, 2);
            setenv("DISPLAY", x.display().c_str(), 1);
            setenv("LUMIVOX_DISPLAY", "window", 1);
            putenv(strdup(kNoLeakCheck.c_str()));
            std::vector<char*> argv{const_cast<char*>(path.c_str())};
            for (const std::string& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(path.c_str(), argv.data());
            _exit(127);
        }
    }
    ~WindowRun() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    // The processor seconds used so far, from /proc.
    double cpu_seconds() const {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        std::istringstream fields(text.substr(text.rfind(')') + 2));
        std::string field;
        double ticks = 0;
        for (int i = 3; i <= 15 && fields >> field; ++i)
            if (i == 14 || i == 15) ticks += std::stod(field);
        return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
    }
    // The exit status within `seconds` (-1 if still running) and the processor seconds the
    // program had used by its end, read as `cpu_seconds` reads them: its own and its threads',
    // without its children's, which a wait's account would add.
    int wait_for(int seconds, double& cpu) {
        siginfo_t info{};
        if (!wait_until(
                "end of the program",
                [&] {
                    info.si_pid = 0;
                    return waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                           info.si_pid == pid;
                },
                [] { return std::string("it is still running\n"); }, std::chrono::seconds(seconds)))
            return -1;
        cpu = cpu_seconds(); // the program's account stays until it is reaped
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
};

bool leftover_temporary(const std::string& folder) {
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().rfind(".lumivox-", 0) == 0) return true;
    return false;
}

} // namespace

TEST(DisplayLoss, TheServerKilledUnderAShowOrTheDesignerEndsItAtOnce) {
    TempFolder folder;
    tools::SldBytes()
        .header(639, 479)
        .colour(3)
        .fill({{0, 0}, {300, 0}, {300, 479}, {0, 479}})
        .end()
        .write("A.SLD");
    LvpBytes::plain(1).slide(1, "A").exit(1).end().write("SHOW.LVP");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::function<bool(const Picture&)> up;
    };
    const Case cases[] = {
        {"lumishow",
         {"SHOW"},
         [](const Picture& p) { return count_colour(p, 0x55FF55) > 100000u; }},
        {"lumiedit", {"SHOW"}, [](const Picture& p) { return count_colour(p, 0x00AA00) > 10000u; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XvfbSession x;
        ASSERT_TRUE(x.running());
        WindowRun run(program(c.name), c.args, x, folder.file("err.txt"));
        wait_for_screen(x, folder.file("up.png"), c.up);
        const double before = run.cpu_seconds();
        x.kill_server();
        double cpu = 0;
        const int status = run.wait_for(10, cpu);
        if (status == -1) cpu = run.cpu_seconds(); // still running: what it spent meanwhile
        EXPECT_EQ(status, 1) << "a failure, and not a signal";
        // A program that spins on the dead connection spends a second a second; ending itself
        // (its threads and memory given back) costs a few hundredths.
        EXPECT_LT(cpu - before, 0.5) << "processor seconds after the kill";
        const std::string err = read_text(folder.file("err.txt"));
        EXPECT_NE(err.find(std::string(c.name) + ": the connection to the display " + x.display() +
                           " was lost; ending\n"),
                  std::string::npos)
            << err;
        EXPECT_FALSE(leftover_temporary(folder.path()));
        EXPECT_EQ(read_bytes("SHOW.LVP"), LvpBytes::plain(1).slide(1, "A").exit(1).end().bytes());
    }
}

// The designer with changes not saved when the display goes: the changes are kept in the
// recovery file, as on a hang-up, before it ends.
TEST(DisplayLoss, TheDesignersChangesAreKeptWhenTheDisplayGoes) {
    TempFolder folder;
    tools::SldBytes().header(639, 479).colour(3).vector(0, 0, 639, 479).end().write("A.SLD");
    tools::SldBytes().header(639, 479).colour(5).vector(0, 479, 639, 0).end().write("B.SLD");
    LvpBytes::plain(1).slide(1, "A").exit(1).slide(2, "B").exit(1).end().write("SHOW.LVP");
    const std::vector<uint8_t> saved = read_bytes("SHOW.LVP");
    XvfbSession x;
    ASSERT_TRUE(x.running());
    WindowRun run(program("lumiedit"), {"SHOW"}, x, folder.file("err.txt"));
    wait_for_screen(x, folder.file("up.png"),
                    [](const Picture& p) { return count_colour(p, 0x00AA00) > 10000u; });
    // Leave the opening page, then Slide, First: the second slide starts the show now.
    for (const char* key : {"Return", "s", "f", "Down", "Return"})
        x.shell(std::string("xdotool search --name Lumivox windowfocus --sync key ") + key);
    wait_for_screen(x, folder.file("changed.png"),
                    [](const Picture& p) { return count_colour(p, 0x00AA00) > 10000u; });
    x.kill_server();
    double cpu = 0;
    EXPECT_EQ(run.wait_for(10, cpu), 1);
    const std::string err = read_text(folder.file("err.txt"));
    EXPECT_NE(err.find("changes not saved are kept in SHOW.LV$"), std::string::npos) << err;
    ASSERT_TRUE(fs::exists("SHOW.LV$"));
    EXPECT_EQ(read_bytes("SHOW.LVP"), saved) << "the saved file is left as it was";
    const std::vector<uint8_t> kept = read_bytes("SHOW.LV$");
    EXPECT_NE(kept, saved);
    EXPECT_EQ(kept, LvpBytes::plain(2).slide(1, "A").exit(1).slide(2, "B").exit(1).end().bytes());
    EXPECT_FALSE(leftover_temporary(folder.path()));
}
