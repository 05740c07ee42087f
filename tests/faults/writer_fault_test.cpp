// Every writing program under faults from outside: an ending signal in the middle of its write,
// a full disk, a read-only folder, an unreadable input and a disk that fails its flush.
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/lvp_bytes.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"
#include "tools/sld_writer.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// A writing program, what it reads and the file it writes.
struct Writer {
    const char* program;
    std::vector<std::string> args;
    const char* output;
    const char* input; // the file it reads, for the unreadable-input case
};

// The inputs of every writer in the current folder, each large enough that writing its output
// takes a while: slides of many vectors, long text forms.
void write_inputs(int slides, int vectors) {
    tools::SldBytes slide;
    slide.header(32767, 32767);
    for (int i = 0; i < vectors; ++i)
        slide.vector(static_cast<int16_t>(i % 30000), static_cast<int16_t>(i % 20000),
                     static_cast<int16_t>((i * 7) % 30000), static_cast<int16_t>((i * 3) % 20000));
    slide.end();
    LvpBytes show = LvpBytes::plain(1);
    std::ofstream lvp_text("show.txt");
    lvp_text << "first 1\n";
    for (int k = 1; k <= slides; ++k) {
        const std::string name = "S" + std::to_string(k);
        ASSERT_TRUE(slide.write(name + ".SLD"));
        show.slide(static_cast<int16_t>(k), name).jump(1, static_cast<int16_t>(k % slides + 1));
    }
    show.end().write("SHOW.LVP");
    for (int k = 1; k <= vectors / 4; ++k)
        lvp_text << "slide " << k << " S1\ncommand 1 0 0 10 10 echo " << std::string(100, 'x')
                 << "\n";
    std::ofstream sld_text("slide.txt");
    sld_text << "header 32767 32767\n";
    for (int i = 0; i < vectors * 2; ++i)
        sld_text << "vector " << i % 30000 << ' ' << i % 20000 << " 5 5\n";
    std::ofstream svg("drawing.svg");
    svg << "<svg xmlns='http://www.w3.org/2000/svg' width='640' height='480'>\n";
    for (int i = 0; i < vectors / 10; ++i)
        svg << "<line x1='" << i % 640 << "' y1='0' x2='" << (i * 7) % 640
            << "' y2='480' stroke='white'/>\n";
    svg << "</svg>\n";
    std::ifstream help_source(LUMIVOX_SOURCE_DIR "/designer/help/lumiedit_help.txt");
    std::ofstream("help.txt") << help_source.rdbuf();
    std::ofstream("yes.txt") << "y\n";
}

const std::vector<Writer>& writers() {
    static const std::vector<Writer> all = {
        {"lumicomp", {"SHOW", "OUT"}, "OUT.LVP", "S2.SLD"},
        {"lumimake", {"SHOW", "OUT"}, "OUT", "S2.SLD"},
        {"lumiweb", {"SHOW", "OUT"}, "OUT.html", "S2.SLD"},
        {"lumipdf", {"SHOW", "OUT"}, "OUT.pdf", "S2.SLD"},
        {"lvptext", {"show.txt", "OUT"}, "OUT.LVP", "show.txt"},
        {"sldtext", {"slide.txt", "OUT.SLD"}, "OUT.SLD", "slide.txt"},
        {"sldlib", {"-c", "OUT.SLB", "S1.SLD", "S2.SLD", "S3.SLD"}, "OUT.SLB", "S2.SLD"},
        {"sldraw", {"S1.SLD", "OUT.svg"}, "OUT.svg", "S1.SLD"},
        {"sldimport", {"drawing.svg", "OUT.SLD"}, "OUT.SLD", "drawing.svg"},
        {"lumihelp", {"help.txt", "OUT.HLP"}, "OUT.HLP", "help.txt"},
    };
    return all;
}

bool temporary_left(const std::string& folder) {
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().rfind(".lumivox-", 0) == 0) return true;
    return false;
}

// Runs the writer in the current folder and sends it the signal the moment its temporary file
// is made, before the output is written into it; true when the signal was sent, with the status
// in `status`.
bool signal_during_write(const Writer& w, int signal_number, int& status) {
    int watch = inotify_init1(IN_CLOEXEC);
    inotify_add_watch(watch, ".", IN_CREATE);
    pid_t pid = fork();
    if (pid == 0) {
        // The answer to "overwrite?" for the programs that ask.
        int yes = open("yes.txt", O_RDONLY);
        int null = open("/dev/null", O_RDWR);
        dup2(yes, 0);
        dup2(null, 1);
        dup2(null, 2);
        std::vector<std::string> args = {w.program};
        args.insert(args.end(), w.args.begin(), w.args.end());
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(program(w.program).c_str(), argv.data());
        _exit(127);
    }
    bool sent = false;
    alignas(inotify_event) char events[4096];
    while (!sent && waitpid(pid, &status, WNOHANG) == 0) {
        pollfd p{watch, POLLIN, 0};
        if (poll(&p, 1, 10) <= 0) continue;
        ssize_t n = read(watch, events, sizeof events);
        for (ssize_t at = 0; at < n && !sent;) {
            auto* e = reinterpret_cast<inotify_event*>(events + at);
            if (e->len && std::strncmp(e->name, ".lumivox-", 9) == 0) {
                kill(pid, signal_number);
                sent = true;
            }
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
    }
    close(watch);
    if (sent) waitpid(pid, &status, 0);
    return sent;
}

} // namespace

// Every writer, told to end by SIGTERM, SIGHUP or SIGINT while it writes its output, ends as the
// signal says, leaves no temporary file and leaves the old output byte for byte.
TEST(WriterFaults, AnEndingSignalDuringAWriteLeavesNoTemporaryAndTheOldFile) {
    TempFolder folder;
    write_inputs(12, 40000);
    const std::vector<uint8_t> old = {'o', 'l', 'd', '\n'};
    // What each writer writes when nothing stops it (some share an output name).
    std::map<std::string, std::vector<uint8_t>> reference;
    RunOptions yes;
    yes.input = "y\n";
    for (const Writer& w : writers()) {
        ASSERT_EQ(run(program(w.program), w.args, yes).status, 0) << w.program;
        reference[w.program] = read_bytes(w.output);
    }
    for (const Writer& w : writers()) {
        for (int signal_number : {SIGTERM, SIGHUP, SIGINT}) {
            SCOPED_TRACE(std::string(w.program) + " " + strsignal(signal_number));
            int caught = 0;
            for (int round = 0; round < 10 && caught < 2; ++round) {
                write_bytes(w.output, old);
                int status = 0;
                if (!signal_during_write(w, signal_number, status)) continue;
                EXPECT_FALSE(temporary_left(".")) << "a temporary file is left";
                // A signal that came only once the output was in place (the write outran it)
                // finds the new file, whole, and proves nothing more.
                if (!WIFSIGNALED(status) || read_bytes(w.output) != old) {
                    EXPECT_TRUE(WIFEXITED(status) ? WEXITSTATUS(status) == 0
                                                  : WTERMSIG(status) == signal_number)
                        << status;
                    // By its size: a PDF carries the second it was made in.
                    EXPECT_EQ(read_bytes(w.output).size(), reference[w.program].size())
                        << "the new file whole";
                    continue;
                }
                ++caught;
                EXPECT_EQ(WTERMSIG(status), signal_number);
            }
            EXPECT_GT(caught, 0) << "no signal came while the output was being written";
        }
    }
}

namespace {

// A small file system of its own for the output, full before the output fits: a tmpfs where
// the tests may mount one.
class SmallDisk {
  public:
    explicit SmallDisk(const std::string& folder) : m_folder(folder) {
        fs::create_directory(folder);
        m_mounted = mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=8k") == 0;
    }
    ~SmallDisk() {
        if (m_mounted) umount2(m_folder.c_str(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }

  private:
    std::string m_folder;
    bool m_mounted = false;
};

// The writer's arguments with its output in another folder.
std::vector<std::string> writing_into(const Writer& w, const std::string& folder) {
    std::vector<std::string> args = w.args;
    for (std::string& a : args)
        if (a == "OUT" || a == w.output) a = folder + "/" + a;
    return args;
}

// What the program said names the file and ends with the system's reason.
void expect_names_and_says_why(const RunResult& r, const std::string& file,
                               const std::string& reason) {
    const std::string said = r.out + r.err;
    EXPECT_NE(r.status, 0) << said;
    size_t at = said.find(file);
    ASSERT_NE(at, std::string::npos) << "the file is not named: " << said;
    EXPECT_NE(said.find(reason, at), std::string::npos) << "the reason is not said: " << said;
}

} // namespace

// Each writer on a full disk, in a folder it may not write, with an input it may not read, and
// with a disk whose flush fails: the message names the file and says the system's reason.
TEST(WriterFaults, EveryFailureNamesTheFileAndTheSystemsReason) {
    TempFolder folder;
    write_inputs(12, 40000);
    {
        SCOPED_TRACE("a full disk");
        // Where no file system may be mounted, a write limit stands in for the full disk: the
        // write fails as on a full disk, with its own reason.
        SmallDisk disk(folder.file("small"));
        for (const Writer& w : writers()) {
            SCOPED_TRACE(w.program);
            RunOptions yes;
            yes.input = "y\n";
            if (!disk.mounted()) yes.file_size_limit = 8192;
            RunResult r = run(program(w.program), writing_into(w, "small"), yes);
            expect_names_and_says_why(r, w.output, std::strerror(disk.mounted() ? ENOSPC : EFBIG));
            EXPECT_TRUE(fs::is_empty(folder.file("small")));
        }
    }
    if (can_change_user()) {
        SCOPED_TRACE("a read-only folder");
        fs::create_directory("locked");
        folder.open_to_everyone();
        ::chmod("locked", 0555);
        RunOptions nobody;
        nobody.user = kNobody;
        nobody.input = "y\n";
        for (const Writer& w : writers()) {
            SCOPED_TRACE(w.program);
            RunResult r = run(program(w.program), writing_into(w, "locked"), nobody);
            expect_names_and_says_why(r, w.output, std::strerror(EACCES));
        }
        SCOPED_TRACE("an unreadable input");
        for (const Writer& w : writers()) {
            SCOPED_TRACE(w.program);
            ::chmod(w.input, 0600);
            RunResult r = run(program(w.program), w.args, nobody);
            ::chmod(w.input, 0644);
            expect_names_and_says_why(r, w.input, std::strerror(EACCES));
        }
    } else {
        std::printf("skipped: permissions do not hold for this user\n");
    }
    if (command_output("command -v strace").empty()) {
        std::printf("skipped: strace, which injects the failed flush, is not installed\n");
        return;
    }
    SCOPED_TRACE("a flush that fails with EIO");
    const std::vector<uint8_t> old = {'o', 'l', 'd', '\n'};
    for (const Writer& w : writers()) {
        SCOPED_TRACE(w.program);
        write_bytes(w.output, old);
        std::vector<std::string> args = {"-f",
                                         "-qq",
                                         "-o",
                                         "/dev/null",
                                         "-e",
                                         "trace=fsync,fdatasync",
                                         "-e",
                                         "inject=fsync,fdatasync:error=EIO",
                                         program(w.program)};
        args.insert(args.end(), w.args.begin(), w.args.end());
        RunOptions options;
        // LeakSanitizer cannot watch a process that strace traces.
        options.env = {"ASAN_OPTIONS=detect_leaks=0"};
        options.input = "y\n";
        RunResult r = run("/usr/bin/strace", args, options);
        expect_names_and_says_why(r, w.output, std::strerror(EIO));
        EXPECT_EQ(read_bytes(w.output), old);
        EXPECT_FALSE(temporary_left("."));
    }
}
