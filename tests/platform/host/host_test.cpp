// The host's faces taking turns: the probe on the headless host and on a real terminal under
// tmux (text, graphics, text again, a child command, mouse reports), every way out giving the
// terminal back, and the show's messages reaching the text screen.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "core/loaded_show.h"
#include "core/presentation.h"
#include "core/presentation_reader.h"
#include "platform/backends/headless_host.h"
#include "platform/bios/ticks.h"
#include "platform/textui/cell_screen.h"
#include "platform/textui/text_kit.h"
#include "platform/textui/windows.h"
#include "show/show_runner.h"
#include "tests/support/lvp_bytes.h"
#include "tests/support/picture.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_snapshot.h"
#include "tests/support/tmux_session.h"
#include "tests/support/waiting.h"
#include "tools/sld_writer.h"

using namespace testing_support;

namespace {

// Both hosts open this same slide, and the tests judge its picture from outside: by lit pixels in
// a headless snapshot, by braille cells in tmux.
const std::string kSlide = std::string(LUMIVOX_BIN_DIR) + "/../examples/title.sld";

std::string probe() {
    return std::string(LUMIVOX_TEST_DIR) + "/host_probe";
}

// Looks for the first two bytes of a UTF-8 braille character, since the third varies with the
// dots. E2 A0 begins U+2800 to U+283F and E2 A3 begins U+28C0 to U+28FF. One such cell anywhere
// counts as graphics on the screen, and the tests also use the negated result to see that the
// picture has gone.
bool has_braille(const std::vector<std::string>& rows) {
    for (const std::string& r : rows)
        if (r.find("\xE2\xA3") != std::string::npos || r.find("\xE2\xA0") != std::string::npos)
            return true;
    return false;
}

} // namespace

TEST(HeadlessHost, TextComesBackCellForCellAfterGraphicsAndAChild) {
    TempFolder folder;
    // The stream is a temporary, so the script is flushed and closed at the end of this statement,
    // before the probe is started. Each Enter and x pair is one trip into graphics and back, which
    // gives the two "graphics, text" pairs in the answers; Right and Enter give "command 0", the
    // click "mark" and Q "menu 0".
    std::ofstream(folder.file("script.txt")) << "snap before\n"
                                                "key Enter\nsnap picture\nkey x\n"
                                                "snap after\n"
                                                "key Enter\nkey x\n"
                                                "key Right\nkey Enter\n"
                                                "click 24 1\nkey Q\n";
    RunOptions options;
    options.env = {"LUMIVOX_DISPLAY=headless", "LUMIVOX_INPUT=" + folder.file("script.txt"),
                   "LUMIVOX_SNAPSHOTS=" + folder.path()};
    RunResult r = run(probe(), {folder.file("answers"), kSlide}, options);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string before = read_text(folder.file("before.txt"));
    EXPECT_NE(before.find("Host Probe"), std::string::npos);
    // The whole snapshots are compared, so a single cell that graphics left changed fails the
    // test.
    EXPECT_EQ(read_text(folder.file("after.txt")), before);
    Picture picture = read_picture(folder.file("picture.png"));
    ASSERT_FALSE(picture.empty());
    EXPECT_GT(picture.lit_count(), 1000u);
    EXPECT_EQ(read_text(folder.file("answers")),
              "graphics\ntext\ngraphics\ntext\ncommand 0\nmark\nmenu 0\n");
    EXPECT_NE(r.out.find("hi\n"), std::string::npos);
}

// Runs the show inside the test process instead of starting a program, so the text screen's cells
// can be read directly afterwards. For the same reason the snapshot folder goes into this
// process's own environment and is taken out again at the end, or later tests would inherit it.
TEST(ConsoleText, ShowMessagesAppearOnTheTextScreenAtTheCursor) {
    TempFolder folder;
    LvpBytes::plain(1).slide(1, "MISSING").exit(1).end().write(folder.file("SHOW.LVP"));
    setenv("LUMIVOX_SNAPSHOTS", folder.path().c_str(), 1);
    platform::bios::use_virtual_clock(true);
    // The snapshot is taken when the show asks for input, with its message and prompt still
    // standing; the x after it is the key that lets the show go on.
    platform::backends::install_headless_host("snap message\nkey x\n");
    core::Presentation presentation;
    core::LoadedShow show(presentation);
    ASSERT_EQ(show.load("SHOW", 0), 1);
    namespace ui = platform::textui;
    ASSERT_TRUE(ui::text_kit_init());
    ui::clear_screen(0x1F);
    // A row and column away from the corner, so that a message printed at the cursor can be told
    // from one printed at the top. The message is expected in row 10 from column 4, and the prompt
    // two rows below from column 0.
    ui::screen_goto(10, 4);
    EXPECT_FALSE(show::run_show(show, true, false));
    std::vector<std::string> rows;
    std::istringstream in(read_text(folder.file("message.txt")));
    for (std::string line; std::getline(in, line);)
        rows.push_back(line);
    ASSERT_EQ(rows.size(), 25u);
    EXPECT_EQ(rows[10].find("Can't find slide file MISSING.SLD."), 4u) << rows[10];
    EXPECT_EQ(rows[12].find("Any key to Continue..."), 0u) << rows[12];
    // 0x1F is the attribute the screen was cleared with, so the message must take on the colours
    // already there.
    EXPECT_EQ(ui::screen().at(10, 4).attribute, 0x1F);
    ui::text_kit_end();
    unsetenv("LUMIVOX_SNAPSHOTS");
    core::free_presentation(presentation);
}

namespace {

// A probe run by an interactive shell in tmux, with the terminal's modes written before and
// after it; `answers` names the file the probe writes.
class TerminalProbe {
  public:
    // Wrapped, the probe runs under a shell of its own that outlives it whatever ends it and
    // writes its status and the terminal's modes after it. Unwrapped, it is the shell's job
    // itself, as a person starts it: Ctrl-Z then stops nothing but the probe, whose terminal is
    // given back before the shell prints its prompt.
    explicit TerminalProbe(bool wrapped = true)
        : m_tmux("env -i PATH=/usr/bin:/bin TERM=screen LANG=C.UTF-8 HOME=" + m_folder.path() +
                     " bash --norc --noprofile",
                 80, 25) {
        // Waits for the shell's prompt, so that the command line is typed to a shell that is ready
        // to read it.
        m_tmux.wait_for_text("bash");
        const std::string run =
            "LUMIVOX_DISPLAY=terminal " + probe() + " " + m_folder.file("answers") + " " + kSlide;
        // The wrapping shell traps INT with a command instead of ignoring it: a caught signal goes
        // back to its default in a started program, while an ignored one stays ignored. So Ctrl-C
        // reaches the probe, and the shell lives on to write exit.txt and after.stty. The single
        // quotes leave $? to the inner shell, where it is the probe's status.
        if (wrapped)
            type("cd " + m_folder.path() + " && bash -c 'trap true INT; stty -a > before.stty; " +
                 run + "; echo EXIT=$? > exit.txt; stty -a > after.stty'");
        else
            type("cd " + m_folder.path() + " && stty -a > before.stty && " + run);
    }

    bool ready() { return m_tmux.running() && m_tmux.wait_for_text("Host Probe"); }
    // The line goes as plain bytes and Enter as a key name, so no word in the line is taken for a
    // key.
    void type(const std::string& line) const {
        m_tmux.send_bytes(line);
        m_tmux.send_keys("Enter");
    }
    TmuxSession& tmux() { return m_tmux; }
    std::string file(const std::string& name) const { return m_folder.file(name); }
    bool answered(const std::string& text) const { return wait_for_file(file("answers"), text); }

    // The probe's exit line, once the shell wrote the modes after it.
    std::string exit_line() const {
        // The redirection creates exit.txt before echo fills it, so the wait is for its text and
        // not just for the file. after.stty is written last, and waiting for it too lets
        // modes_restored() be called straight after this. A wait that runs out gives an empty
        // string, which matches no expected status.
        if (!wait_for_file(file("exit.txt"), "EXIT=") || !wait_for_file(file("after.stty")))
            return "";
        std::string e = read_text(file("exit.txt"));
        return e.substr(0, e.find('\n'));
    }
    // Call it after exit_line(), which waits for the second file. The check for emptiness keeps
    // two empty reads from passing as equal modes.
    bool modes_restored() const {
        return read_text(file("before.stty")) == read_text(file("after.stty")) &&
               !read_text(file("before.stty")).empty();
    }
    // pkill -f matches whole command lines. The ^ leaves out the wrapping shell, whose line
    // contains the probe's path but starts with bash; it has to survive to write the status. The
    // answers path, in this object's own folder, singles out this probe.
    void signal(const char* name) const {
        // Only this probe: other tests may run probes of their own at the same time.
        command_output("pkill -" + std::string(name) + " -f '^" + probe() + " " + file("answers") +
                       "'");
    }

  private:
    // The folder must stay declared before the session: members are built in this order and the
    // session's command uses the folder's path. They are destroyed in reverse, so the session goes
    // before the folder it works in.
    TempFolder m_folder;
    TmuxSession m_tmux;
};

} // namespace

TEST(TerminalHost, TextGraphicsTextMouseReportsAndAChild) {
    TerminalProbe p;
    ASSERT_TRUE(p.ready());
    std::vector<std::string> before = p.tmux().capture();
    // The second round shows that the first left nothing behind that spoils another switch.
    for (int excursion = 0; excursion < 2; ++excursion) {
        SCOPED_TRACE(excursion);
        p.tmux().send_keys("Enter");
        ASSERT_TRUE(p.tmux().wait_for(has_braille));
        p.tmux().send_keys("x");
        ASSERT_TRUE(p.tmux().wait_for([](const auto& rows) { return !has_braille(rows); }));
        ASSERT_TRUE(p.tmux().wait_for_text("Host Probe"));
        EXPECT_EQ(p.tmux().capture(), before);
    }
    p.tmux().send_keys("Right Enter");
    ASSERT_TRUE(p.answered("command 0"));
    ASSERT_TRUE(p.tmux().wait_for_text("Host Probe"));
    // "Mark    " on the bar, reached by a mouse report after all that.
    p.tmux().click(24, 1);
    EXPECT_TRUE(p.answered("mark"));
    p.tmux().send_keys("q");
    EXPECT_EQ(p.exit_line(), "EXIT=0");
    EXPECT_TRUE(p.modes_restored());
    EXPECT_EQ(p.tmux().query("#{alternate_on}"), "0\n");
    EXPECT_EQ(read_text(p.file("answers")),
              "graphics\ntext\ngraphics\ntext\ncommand 0\nmark\nmenu 0\n");
}

TEST(TerminalHost, EveryWayOutGivesTheTerminalBack) {
    // The shell reports an end by signal as 128 plus its number: SIGINT is 2 and gives 130,
    // SIGTERM 15 gives 143, SIGHUP 1 gives 129.
    struct Case {
        const char* name;
        bool graphics;
        const char* action; // keys sent, or a signal given to the probe
        bool signal;
        const char* status;
    };
    const Case cases[] = {
        {"Ctrl-C in graphics", true, "C-c", false, "EXIT=130"},
        {"Ctrl-C in text", false, "C-c", false, "EXIT=130"},
        {"SIGTERM in graphics", true, "TERM", true, "EXIT=143"},
        {"SIGHUP in text", false, "HUP", true, "EXIT=129"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TerminalProbe p;
        ASSERT_TRUE(p.ready());
        if (c.graphics) {
            p.tmux().send_keys("Enter");
            // No x is sent here, so the probe is still in graphics when the key or signal comes.
            ASSERT_TRUE(p.answered("graphics"));
        }
        if (c.signal)
            p.signal(c.action);
        else
            p.tmux().send_keys(c.action);
        EXPECT_EQ(p.exit_line(), c.status);
        EXPECT_TRUE(p.modes_restored());
        EXPECT_EQ(p.tmux().query("#{alternate_on}"), "0\n");
        // Mouse reporting off and the cursor visible: "0" and "1" side by side.
        EXPECT_EQ(p.tmux().query("#{mouse_any_flag}#{cursor_flag}"), "01\n");
    }
}

TEST(TerminalHost, CtrlZGivesTheShellACleanTerminalAndFgRepaints) {
    for (bool graphics : {false, true}) {
        SCOPED_TRACE(graphics ? "graphics" : "text");
        TerminalProbe p(false);
        ASSERT_TRUE(p.ready());
        std::vector<std::string> text = p.tmux().capture();
        if (graphics) {
            p.tmux().send_keys("Enter");
            ASSERT_TRUE(p.tmux().wait_for(has_braille));
        }
        p.tmux().send_keys("C-z");
        ASSERT_TRUE(p.tmux().wait_for_text("Stopped"));
        // In order: the normal screen, no mouse reports, a visible cursor, all while the probe is
        // only stopped.
        EXPECT_EQ(p.tmux().query("#{alternate_on}#{mouse_any_flag}#{cursor_flag}"), "001\n");
        p.type("stty -a > stopped.stty");
        // The shell creates the file before stty writes to it; "speed" stands in the first line of
        // its output, so waiting for it avoids reading an empty file.
        ASSERT_TRUE(wait_for_file(p.file("stopped.stty"), "speed"));
        EXPECT_EQ(read_text(p.file("stopped.stty")), read_text(p.file("before.stty")));
        // Clearing first means that what appears next was painted by the resumed probe. fg returns
        // the job's own status, so the same typed line can write the files that exit_line() and
        // modes_restored() read.
        p.type("clear; fg; echo EXIT=$? > exit.txt; stty -a > after.stty");
        if (graphics) {
            ASSERT_TRUE(p.tmux().wait_for(has_braille));
            p.tmux().send_keys("x");
        }
        ASSERT_TRUE(p.tmux().wait_for([&](const auto& rows) { return rows == text; }));
        p.tmux().send_keys("q");
        EXPECT_EQ(p.exit_line(), "EXIT=0");
        EXPECT_TRUE(p.modes_restored());
        EXPECT_EQ(p.tmux().query("#{alternate_on}"), "0\n");
    }
}

// With SIGCHLD ignored, the system discards a child's status when it ends and a wait for it fails
// with ECHILD, so a program that depends on that wait could take a command that ran for a failed
// one.
TEST(ChildProgram, ACommandReturnsToTheSlideWhenSIGCHLDWasIgnored) {
    TempFolder folder;
    tools::SldBytes s;
    s.header(639, 479).colour(3).fill({{0, 0}, {300, 0}, {300, 479}, {0, 479}}).end();
    s.write(folder.file("A.SLD"));
    LvpBytes p = LvpBytes::plain(1);
    p.slide(1, "A").command(1, "echo ran", false, {0, 0, 4000, 10000});
    p.exit(1, {6000, 0, 10000, 10000}).end().write(folder.file("SHOW.LVP"));
    // The button areas run to 10000 across the screen, the clicks are in pixels of 640 by 480. x
    // 100 is 1562 of 10000, inside the command's 0 to 4000; x 500 is 7812, inside the exit's 6000
    // to 10000. The snapshot between them shows the screen after the command, and pixel 100, 240
    // lies in the filled part of the slide, which spans x 0 to 300.
    std::ofstream(folder.file("script.txt")) << "click 100 240\nsnap back\nclick 500 240\n";
    RunOptions options;
    options.env = {"LUMIVOX_DISPLAY=headless", "LUMIVOX_CLOCK=virtual",
                   "LUMIVOX_INPUT=" + folder.file("script.txt"),
                   "LUMIVOX_SNAPSHOTS=" + folder.path()};
    options.cwd = folder.path();
    options.timeout_seconds = 20;
    // Some launchers start programs with SIGCHLD ignored; an exec keeps it so.
    RunResult r =
        run("/bin/sh", {"-c", "trap '' CHLD; exec " + program("lumishow") + " SHOW"}, options);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("ran\n"), std::string::npos);
    Picture back = read_picture(folder.file("back.png"));
    ASSERT_FALSE(back.empty());
    EXPECT_TRUE(back.lit(100, 240)) << "the slide is drawn again after the command";
}

TEST(TerminalHost, AShowWhoseInputHasEndedEndsInsteadOfWaiting) {
    TempFolder folder;
    tools::SldBytes s;
    s.header(639, 479).colour(3).fill({{0, 0}, {300, 0}, {300, 479}, {0, 479}}).end();
    s.write(folder.file("A.SLD"));
    LvpBytes::plain(1).slide(1, "A").exit(1).end().write(folder.file("SHOW.LVP"));
    for (const char* mouse : {"LUMIVOX_MOUSE=", "LUMIVOX_MOUSE=none"}) {
        SCOPED_TRACE(mouse);
        RunOptions options;
        options.env = {"LUMIVOX_DISPLAY=terminal", mouse};
        options.cwd = folder.path();
        // Turns a show that waits forever into a failed test.
        options.timeout_seconds = 20;
        // Standard input is empty and closed: no key and no mouse report can ever come.
        RunResult r = run(program("lumishow"), {"SHOW"}, options);
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.out.find("Lumivox 1.00"), std::string::npos);
    }
}

// A program that holds SIGTERM and SIGHUP to finish something first (the visit log's last line,
// the designer's unsaved work) ends when one comes while its script waits on the real clock,
// not when the wait is over: "ticks 400" is 22 seconds.
TEST(HeadlessHost, EndingSignalsEndARealClockWaitAtOnce) {
    struct Case {
        const char* name;
        const char* program;
        std::vector<std::string> args;
        int signal;
        const char* ready; // the snapshot taken just before the wait
    };
    const Case cases[] = {
        {"lumishow --log, SIGTERM", "lumishow", {"--log=visits.csv", "SHOW"}, SIGTERM, "ready.png"},
        {"lumishow --log, SIGHUP", "lumishow", {"--log=visits.csv", "SHOW"}, SIGHUP, "ready.png"},
        {"lumiedit, SIGTERM", "lumiedit", {"SHOW"}, SIGTERM, "ready.txt"},
        {"lumiedit, SIGHUP", "lumiedit", {"SHOW"}, SIGHUP, "ready.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        tools::SldBytes().header(639, 479).rectangle(10, 10, 600, 400).end().write("A.SLD");
        LvpBytes::plain(1).slide(1, "A").exit(1).end().write("SHOW.LVP");
        // Ticks run at about 18.2 a second, so 400 take 22 seconds. The first snapshot tells the
        // test that the wait is about to begin; the second would exist only if the script had gone
        // on past it.
        std::ofstream("script.txt") << "snap ready\nticks 400\nsnap after\n";
        const std::string path = program(c.program);
        std::vector<std::string> words = {c.program};
        words.insert(words.end(), c.args.begin(), c.args.end());
        // Forks by itself because the test needs the process id to signal the program while it
        // runs. The child keeps the working directory, so the relative names written above are the
        // ones it opens.
        pid_t pid = fork();
        if (pid == 0) {
            int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
            setenv("LUMIVOX_DISPLAY", "headless", 1);
            setenv("LUMIVOX_INPUT", "script.txt", 1);
            setenv("LUMIVOX_SNAPSHOTS", ".", 1);
            // The pointers lead into the strings of words, which must stay unchanged until execv;
            // the list has to end with a null pointer.
            std::vector<char*> argv;
            for (std::string& w : words)
                argv.push_back(w.data());
            argv.push_back(nullptr);
            execv(path.c_str(), argv.data());
            // Reached only if execv fails. _exit leaves without running the test program's exit
            // handlers or flushing its copied buffers a second time.
            _exit(127);
        }
        ASSERT_GT(pid, 0);
        const bool waiting = poll_until([&] { return std::filesystem::exists(c.ready); });
        EXPECT_TRUE(waiting) << "the program never reached its wait";
        kill(pid, c.signal);
        // Far less than the wait's 22 seconds, and far more than ending takes on a loaded machine.
        int status = 0;
        // With WNOHANG, waitpid gives 0 while the child runs and its id once it has ended, which
        // also fills in status.
        const bool ended = poll_until([&] { return waitpid(pid, &status, WNOHANG) == pid; },
                                      std::chrono::seconds(10));
        // A child that outlasts the limit is killed and reaped here, so it doesn't run on into the
        // next case.
        if (!ended) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        EXPECT_TRUE(ended) << "the signal waited for the script's wait to end";
        // The program must die of the signal itself. An ordinary exit with 143 would fail here,
        // though a shell would report both alike.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
        EXPECT_FALSE(std::filesystem::exists("after.png") || std::filesystem::exists("after.txt"));
        if (std::string(c.program) == "lumishow") {
            // The loop keeps the last line, which must be the end record: the log was finished
            // before the signal took effect.
            std::ifstream log("visits.csv");
            std::string line, last;
            while (std::getline(log, line))
                last = line;
            EXPECT_NE(last.find(",end,1,"), std::string::npos) << "the log's last line: " << last;
        }
    }
}
