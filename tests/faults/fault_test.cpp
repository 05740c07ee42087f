// Faults from outside: kills, write limits, read-only places, folders and files that vanish.
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <regex>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "core/error_report.h"
#include "core/presentation.h"
#include "core/presentation_reader.h"
#include "tests/support/lvp_bytes.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"
#include "tests/support/waiting.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// A presentation of many large slides, so a compile takes long enough to be interrupted.
LvpBytes write_big_show(int slides, size_t slide_size) {
    std::vector<uint8_t> data(slide_size);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 31);
    LvpBytes b = LvpBytes::plain(1);
    for (int k = 1; k <= slides; ++k) {
        std::string name = "S" + std::to_string(k);
        write_bytes(name + ".SLD", data);
        b.slide(static_cast<int16_t>(k), name).jump(1, static_cast<int16_t>(k % slides + 1));
    }
    b.end().write("SHOW.LVP");
    return b;
}

bool is_complete_compiled(const std::string& name, int slides) {
    core::Presentation presentation;
    core::Report report;
    int16_t count = core::read_presentation(presentation, name.c_str(), -1, report);
    bool ok = count == slides && presentation.compiled;
    core::free_presentation(presentation);
    core::close_presentation_file(presentation);
    presentation.compiled = false;
    return ok;
}

} // namespace

TEST(Faults, CompileKilledAtRandomPointsLosesNothing) {
    TempFolder folder;
    LvpBytes show = write_big_show(60, 400000);
    // An earlier complete output, which every interrupted run must leave readable.
    ASSERT_EQ(run(program("lumicomp"), {"SHOW", "OUT"}).status, 0);
    std::vector<uint8_t> earlier = read_bytes("OUT.LVP");
    std::mt19937 random(2026);
    int interrupted = 0;
    for (int round = 0; round < 12; ++round) {
        bool one_argument = round % 3 == 2;
        show.write("SHOW.LVP");
        pid_t pid = fork();
        if (pid == 0) {
            int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            if (one_argument)
                execl(program("lumicomp").c_str(), "lumicomp", "SHOW", nullptr);
            else
                execl(program("lumicomp").c_str(), "lumicomp", "SHOW", "OUT", nullptr);
            _exit(127);
        }
        // A pause of random length, not a wait: it is the point of the run the signal stops.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 60000));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        interrupted += WIFSIGNALED(status);
        SCOPED_TRACE(round);
        if (one_argument) {
            std::vector<uint8_t> now = read_bytes("SHOW.LVP");
            EXPECT_TRUE(now == show.bytes() || is_complete_compiled("SHOW", 60))
                << "the input is either untouched or completely compiled";
        } else {
            EXPECT_TRUE(read_bytes("SHOW.LVP") == show.bytes());
            std::vector<uint8_t> out = read_bytes("OUT.LVP");
            EXPECT_TRUE(out == earlier || is_complete_compiled("OUT", 60));
        }
        // A killed run may leave its temporary file; the next run replaces it.
    }
    EXPECT_GT(interrupted, 0) << "at least one run was stopped half way";
}

TEST(Faults, SaveAndCompileInReadOnlyFoldersFailCleanly) {
    if (!can_change_user()) GTEST_SKIP() << "needs root: the folders are tried as another user";
    TempFolder folder;
    write_big_show(2, 100);
    fs::create_directory("locked");
    folder.open_to_everyone();
    ::chmod("locked", 0555);
    RunOptions nobody;
    nobody.user = kNobody;
    RunResult r = run(program("lumicomp"), {"SHOW", "locked/OUT"}, nobody);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("Can't create file: locked/OUT.LVP"), std::string::npos) << r.out;
    EXPECT_TRUE(fs::is_empty("locked"));

    // The temporary file goes beside the output, so a read-only current folder is no obstacle.
    nobody.cwd = folder.file("locked");
    r = run(program("lumicomp"), {"../SHOW", "../ELSEWHERE"}, nobody);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(fs::exists("ELSEWHERE.LVP"));
    EXPECT_TRUE(fs::is_empty("locked"));

    nobody.cwd.clear();
    r = run(program("lumimake"), {"SHOW", "locked/SELF"}, nobody);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("Can't clone LUMISHOW.EXE"), std::string::npos) << r.out << r.err;
    EXPECT_TRUE(fs::is_empty("locked"));
}

TEST(Faults, InputsThatAreFoldersOrUnreadable) {
    if (!can_change_user()) GTEST_SKIP() << "needs root: the files are tried as another user";
    TempFolder folder;
    fs::create_directory("DIR.LVP");
    write_big_show(1, 100);
    fs::create_directory("S2.SLD");
    LvpBytes b = LvpBytes::plain(1);
    b.slide(1, "S1").slide(2, "S2").end().write("FOLDERSLIDE.LVP");
    write_bytes("SECRET.LVP", LvpBytes::plain(1).slide(1, "S1").end().bytes());
    folder.open_to_everyone();
    ::chmod("SECRET.LVP", 0600);
    RunOptions nobody;
    nobody.user = kNobody;
    struct Case {
        std::string program;
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        // "Can't find" is for a file that is not there; one that is there and cannot be read
        // says why.
        {"lumicomp", {"DIR", "OUT"}, "Can't read file: DIR.LVP: Is a directory"},
        {"lumidump", {"DIR"}, "Can't open file: DIR.LVP"},
        {"lumimake", {"DIR", "OUT"}, "Can't read file: DIR.LVP: Is a directory"},
        {"lumishow", {"DIR"}, "Can't read file: DIR.LVP: Is a directory"},
        {"lumicomp", {"SECRET", "OUT"}, "Can't read file: SECRET.LVP: Permission denied"},
        {"lumidump", {"SECRET"}, "Can't open file: SECRET.LVP"},
        {"lumicomp", {"FOLDERSLIDE", "OUT"}, "Can't read slide file S2.SLD: Is a directory"},
        {"lumimake", {"FOLDERSLIDE", "OUT"}, "Can't read slide file S2.SLD: Is a directory"},
        {"lumicomp", {"NOSUCH", "OUT"}, "Can't find file: NOSUCH.LVP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program + " " + c.message);
        RunResult r = run(program(c.program), c.args, nobody);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
        EXPECT_FALSE(fs::exists("OUT.LVP") || fs::exists("OUT"));
    }
}

TEST(Faults, SlideFileThatVanishesBeforeItIsCopied) {
    TempFolder folder;
    LvpBytes show = write_big_show(3, 1000);
    write_bytes("OUT.LVP", {5, 5});
    write_bytes("OUT", {6, 6});
    // Both programs read the presentation, then ask about the existing output: the slide goes
    // while they wait for the answer.
    for (const char* name : {"lumicomp", "lumimake"}) {
        SCOPED_TRACE(name);
        int to_child[2], from_child[2];
        ASSERT_EQ(pipe(to_child), 0);
        ASSERT_EQ(pipe(from_child), 0);
        pid_t pid = fork();
        if (pid == 0) {
            dup2(to_child[0], 0);
            dup2(from_child[1], 1);
            close(to_child[1]);
            close(from_child[0]);
            execl(program(name).c_str(), name, "SHOW", "OUT", nullptr);
            _exit(127);
        }
        close(to_child[0]);
        close(from_child[1]);
        fcntl(from_child[0], F_SETFL, O_NONBLOCK);
        // What the program printed so far, read without waiting.
        std::string printed;
        auto read_printed = [&] {
            char buffer[512];
            for (ssize_t n; (n = read(from_child[0], buffer, sizeof buffer)) > 0;)
                printed.append(buffer, static_cast<size_t>(n));
        };
        auto asked = [&] {
            read_printed();
            return printed.find("(Y/N)?") != std::string::npos;
        };
        EXPECT_TRUE(wait_until("question", asked,
                               [&] { return "the program printed: " + printed + "\n"; }));
        fs::rename("S2.SLD", "S2.AWAY");
        ASSERT_EQ(write(to_child[1], "y", 1), 1);
        close(to_child[1]);
        // Its last words are read as they come, so that a full pipe never stops it.
        fcntl(from_child[0], F_SETFL, 0);
        read_printed();
        close(from_child[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        fs::rename("S2.AWAY", "S2.SLD");
        EXPECT_EQ(read_bytes("SHOW.LVP"), show.bytes());
    }
    EXPECT_EQ(read_bytes("OUT.LVP"), (std::vector<uint8_t>{5, 5}));
    EXPECT_EQ(read_bytes("OUT"), (std::vector<uint8_t>{6, 6}));
}

TEST(Faults, MakerHittingAWriteLimitLeavesNoProgram) {
    TempFolder folder;
    write_big_show(4, 50000);
    for (long limit : {1000L, 1500000L}) {
        SCOPED_TRACE(limit);
        RunOptions options;
        options.file_size_limit = limit;
        RunResult r = run(program("lumimake"), {"SHOW", "SELF"}, options);
        EXPECT_EQ(r.status, 1);
        EXPECT_FALSE(fs::exists("SELF"));
        for (auto& e : fs::directory_iterator("."))
            EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
    }
}

// The headless designer saving a large presentation again and again, killed by a signal the
// moment its temporary file is seen: it must leave no temporary file and the file as it was.
TEST(Faults, HeadlessDesignerKilledDuringASaveLeavesNoTemporaryFile) {
    TempFolder folder;
    LvpBytes b = LvpBytes::plain(1);
    for (int i = 1; i <= 20000; ++i)
        b.slide(static_cast<int16_t>(i), std::string(100, 'S'))
            .command(1, "echo " + std::string(110, 'x'), false);
    b.end().write("BIG.LVP");
    std::string script = "key Enter\n";
    for (int i = 0; i < 300; ++i)
        script += "key Enter\nkey S\n"; // File, Save
    std::ofstream("script.txt") << script << "key Q\nkey Enter\n";
    auto temporary_present = [] {
        for (const auto& e : fs::directory_iterator("."))
            if (e.path().filename().string().rfind(".lumivox-", 0) == 0) return true;
        return false;
    };
    for (int signal_number : {SIGTERM, SIGHUP}) {
        int caught_saving = 0;
        for (int round = 0; round < 5; ++round) {
            SCOPED_TRACE(std::string(strsignal(signal_number)) + " " + std::to_string(round));
            pid_t pid = fork();
            if (pid == 0) {
                int null = open("/dev/null", O_RDWR);
                dup2(null, 0);
                dup2(null, 1);
                setenv("LUMIVOX_DISPLAY", "headless", 1);
                setenv("LUMIVOX_INPUT", "script.txt", 1);
                execl(program("lumiedit").c_str(), "lumiedit", "BIG", nullptr);
                _exit(127);
            }
            bool seen = false;
            for (int polls = 0; polls < 200000 && !seen; ++polls)
                seen = temporary_present();
            kill(pid, signal_number);
            int status = 0;
            waitpid(pid, &status, 0);
            caught_saving += seen;
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << status;
            EXPECT_FALSE(temporary_present());
            EXPECT_EQ(read_bytes("BIG.LVP"), b.bytes());
        }
        EXPECT_GT(caught_saving, 0) << "at least one kill came during a save";
    }
}

namespace {

// The order of the calls that put each file in place, from strace's log: "" when every rename
// over `target` followed an fsync of the renamed file and was followed by an fsync of the
// folder, else what was wrong.
std::string replacement_order(const std::string& log_path, const std::string& target,
                              const std::string& folder) {
    std::ifstream log(log_path);
    std::string line;
    std::set<std::string> synced; // names of files put on the disk so far
    std::string renamed;          // a rename over the target still waiting for the folder's fsync
    int replaced = 0;
    static const std::regex kSync(R"((?:fsync|fdatasync)\(\d+<([^>]*)>\) = 0)");
    static const std::regex kRename(
        R"re(rename(?:at2?)?\((?:[^,]+, )?"([^"]+)", (?:[^,]+, )?"([^"]+)")re");
    while (std::getline(log, line)) {
        std::smatch m;
        if (std::regex_search(line, m, kSync)) {
            const std::string path = m[1];
            if (path == folder && !renamed.empty()) {
                renamed.clear();
                ++replaced;
            }
            synced.insert(fs::path(path).filename().string());
        } else if (std::regex_search(line, m, kRename) &&
                   fs::path(m[2].str()).filename() == target) {
            const std::string from = fs::path(m[1].str()).filename().string();
            if (!synced.count(from)) return "renamed before its data was on the disk: " + line;
            renamed = line;
        }
    }
    if (!renamed.empty()) return "the folder was not put on the disk after: " + renamed;
    return replaced > 0 ? "" : "no rename over " + target;
}

} // namespace

// Every writer puts its file in place the same way: the data on the disk, then the rename, then
// the folder's entry on the disk, so a power cut never leaves an empty file under the real name.
TEST(Faults, EveryWriterPutsItsDataOnTheDiskBeforeTheNameAndTheFolderAfter) {
    if (command_output("command -v strace").empty()) GTEST_SKIP() << "strace is not installed";
    TempFolder folder;
    folder.copy_examples({"title.sld", "menu.sld"});
    LvpBytes::plain(1)
        .slide(1, "title")
        .jump(1, 2)
        .slide(2, "menu")
        .exit(1)
        .end()
        .write("SHOW.LVP");
    fs::copy_file(LUMIVOX_TEST_DIR "/self_patcher", "patcher");
    std::ofstream("save.txt") << "key Enter\nkey Enter\nkey S\nkey Esc\nkey Q\nkey Enter\n";
    struct Case {
        const char* what;
        std::string program;
        std::vector<std::string> args;
        const char* target;
    };
    const Case cases[] = {
        {"the designer's save", program("lumiedit"), {"SHOW"}, "SHOW.LVP"},
        {"a compile", program("lumicomp"), {"SHOW", "OUT"}, "OUT.LVP"},
        {"a made program", program("lumimake"), {"SHOW", "SELF"}, "SELF"},
        {"a web page", program("lumiweb"), {"SHOW", "PAGE"}, "PAGE.html"},
        {"a self-patch", "./patcher", {"patch", "7"}, "patcher"},
    };
    const std::string here = fs::canonical(".").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = {
            "-f",        "-y", "-o",
            "trace.log", "-e", "trace=fsync,fdatasync,rename,renameat,renameat2",
            c.program};
        args.insert(args.end(), c.args.begin(), c.args.end());
        RunOptions options;
        // LeakSanitizer cannot watch a process that strace traces.
        options.env = {"LUMIVOX_DISPLAY=headless", "LUMIVOX_CLOCK=virtual",
                       "LUMIVOX_INPUT=" + here + "/save.txt", "ASAN_OPTIONS=detect_leaks=0"};
        RunResult r = run("/usr/bin/strace", args, options);
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_EQ(replacement_order("trace.log", c.target, here), "");
    }
    EXPECT_EQ(run("./patcher", {"show"}).out, "7\n") << "the patched copy is the program now";
}
