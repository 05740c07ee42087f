// The writer: exact sizes, round trips through the reader, and failures that keep the old file.
#include <csignal>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/presentation.h"
#include "core/presentation_reader.h"
#include "core/presentation_writer.h"
#include "tests/core/reader_test_support.h"
#include "tests/support/lvp_bytes.h"
#include "tests/support/temp_folder.h"

using namespace core;
using namespace testing_support;

namespace {

// Builds presentations in memory, saves them with write_presentation and compares the files byte
// for byte with LvpBytes images or reads them back. The tests share one presentation, which
// add_slide and add_control fill in list order, and a ReportCapture whose slots take the messages
// of failed writes. A compiled write leaves its stream open in the presentation, so it is closed
// before the bytes are read. Saves that need a lowered limit or another user run in a forked
// child, which hands its result back as an exit status for the parent to check along with the
// files.
class Writer : public ::testing::Test {
  protected:
    // Runs after a failed assertion too, so a stream that a compiled write left open is still
    // closed.
    void TearDown() override { reset_presentation(presentation); }

    Slide* add_slide(int16_t number, const char* name, int32_t offset) {
        ListBuilder lists(presentation);
        Slide* last = presentation.slides;
        while (last && last->next)
            last = last->next;
        Slide* s = new Slide;
        s->number = number;
        s->file_name = duplicate_text(name);
        s->data_offset = offset;
        if (last) {
            last->next = s;
            s->prev = last;
        } else {
            presentation.slides = s;
        }
        return s;
    }

    Control* add_control(Slide* s, int kind, int16_t number) {
        Control* c = new Control;
        c->kind = static_cast<int16_t>(kind);
        c->number = number;
        c->x1 = static_cast<int16_t>(number * 100);
        c->y1 = static_cast<int16_t>(-number);
        c->x2 = 10000;
        c->y2 = static_cast<int16_t>(12000 + number);
        // link points at the pointer to fill, either s->controls or the last control's next, so an
        // empty list needs no case of its own.
        Control** link = &s->controls;
        Control* prev = nullptr;
        while (*link) {
            prev = *link;
            link = &(*link)->next;
        }
        *link = c;
        c->prev = prev;
        return c;
    }

    // Every kind on two slides, with values that include the byte 0xC2.
    void build_every_kind() {
        // 0xC2C2 does not fit a positive int16_t: the field holds -15678, and the round trip
        // compares with the same cast.
        presentation.first_slide = static_cast<int16_t>(0xC2C2);
        Slide* a = add_slide(1, "TITLE", 0x00C2C2C2);
        int16_t n = 1;
        for (int kind : {0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xCB, 0xCC, 0xCD, 0xCE}) {
            Control* c = add_control(a, kind, n++);
            // Kinds 0xC4 to 0xC7 get -1, the rest 2. 0xCE gets 2 as well, though the round trip
            // expects -1 back for it.
            c->target = static_cast<int16_t>(kind == 0xC3 || kind == 0xCB || kind >= 0xCC ? 2 : -1);
            if (kind == 0xCC || kind == 0xCD) c->delay = 0x7FC2C2C2;
            if (kind == 0xC5 || kind == 0xC6) c->command = duplicate_text("ECHO \xC2\xC2");
        }
        // The hex escape ends at O, which is no hex digit, so the name holds the single byte 0xC2
        // followed by ONE.
        add_slide(2, "SLIDES\\\xC2ONE", -1);
    }

    Presentation presentation;
    TempFolder folder;
    // Its constructor empties the static list of reports, so a test does not see those of an
    // earlier one.
    ReportCapture capture;
};

} // namespace

TEST_F(Writer, EmptyPresentationSizes) {
    presentation.first_slide = 1;
    ASSERT_TRUE(write_presentation(presentation, "EMPTY", false, false, ReportCapture::slot()));
    EXPECT_EQ(presentation.file, nullptr);
    EXPECT_EQ(read_bytes("EMPTY.LVP"), LvpBytes::plain(1).end().bytes());
    EXPECT_EQ(read_bytes("EMPTY.LVP").size(), 34u);

    ASSERT_TRUE(write_presentation(presentation, "EMPTYC", true, false, ReportCapture::slot()));
    ASSERT_NE(presentation.file, nullptr) << "a compiled write stays open";
    EXPECT_EQ(std::ftell(presentation.file), 44);
    // Closing flushes the stream; read before that, the file could still lack buffered bytes.
    close_presentation_file(presentation);
    LvpBytes compiled;
    compiled.header(true).start(1).end(true);
    EXPECT_EQ(read_bytes("EMPTYC.LVP"), compiled.bytes());
}

TEST_F(Writer, RecordBytesAreExact) {
    presentation.first_slide = 1;
    Slide* s = add_slide(1, "A", -1);
    add_control(s, 0xC4, 1);
    add_slide(2, "B", 7);
    ASSERT_TRUE(write_presentation(presentation, "X", false, false, ReportCapture::slot()));
    LvpBytes expected = LvpBytes::plain(1);
    // The four numbers follow from add_control with number 1: 1 * 100, -1, the fixed 10000, and
    // 12000 + 1.
    expected.slide(1, "A").shell(1, {100, -1, 10000, 12001}).slide(2, "B", 7).end();
    EXPECT_EQ(read_bytes("X.LVP"), expected.bytes());
}

TEST_F(Writer, RoundTripKeepsEveryField) {
    build_every_kind();
    ASSERT_TRUE(write_presentation(presentation, "ROUND", false, false, ReportCapture::slot()));
    std::vector<uint8_t> first = read_bytes("ROUND.LVP");
    free_presentation(presentation);
    // Cleared so that the value checked below can only have come from the file.
    presentation.first_slide = 0;
    ASSERT_EQ(read_presentation(presentation, "ROUND", -1, ReportCapture::slot()), 2);
    EXPECT_EQ(presentation.first_slide, static_cast<int16_t>(0xC2C2));
    const Slide* a = presentation.slides;
    EXPECT_EQ(a->data_offset, 0x00C2C2C2);
    EXPECT_STREQ(a->next->file_name, "SLIDES\\\xC2ONE");
    int count = 0;
    // Controls were numbered from 1 in list order, so count + 1 is the expected number: the third
    // has count 2 and x1 300.
    for (const Control* c = a->controls; c; c = c->next, ++count) {
        EXPECT_EQ(c->number, count + 1);
        EXPECT_EQ(c->x1, (count + 1) * 100);
        EXPECT_EQ(c->y2, 12000 + count + 1);
        if (c->kind == 0xCC || c->kind == 0xCD) {
            EXPECT_EQ(c->delay, 0x7FC2C2C2);
        }
        if (c->kind == 0xC5 || c->kind == 0xC6) {
            EXPECT_STREQ(c->command, "ECHO \xC2\xC2");
        }
        if (c->kind == 0xC3 || c->kind >= 0xCB) {
            EXPECT_EQ(c->target, c->kind == 0xCE ? -1 : 2);
        }
    }
    // Without this, a list cut short would pass, since the loop checks only the controls it finds.
    EXPECT_EQ(count, 9);
    // Written again, the bytes are the same.
    ASSERT_TRUE(write_presentation(presentation, "ROUND", false, false, ReportCapture::slot()));
    // In memory the target of 0xCE is now -1 where it was 2 at the first write, so equal bytes
    // also show that it does not reach the file.
    EXPECT_EQ(read_bytes("ROUND.LVP"), first);
}

TEST_F(Writer, AppendModeWritesAtTheEndOfAnExistingFile) {
    write_bytes("PLAYER", {1, 2, 3});
    presentation.first_slide = 1;
    add_slide(1, "A", -1);
    // The last argument selects appending. The name is then used as given, without .LVP, and the
    // file must already exist, as the MISSING case shows.
    ASSERT_TRUE(write_presentation(presentation, "PLAYER", true, true, ReportCapture::slot()));
    EXPECT_NE(presentation.file, nullptr);
    close_presentation_file(presentation);
    std::vector<uint8_t> bytes = read_bytes("PLAYER");
    LvpBytes expected;
    expected.raw({1, 2, 3}).header(true).start(1).slide(1, "A").end(true);
    EXPECT_EQ(bytes, expected.bytes());

    EXPECT_FALSE(write_presentation(presentation, "MISSING", true, true, ReportCapture::slot()));
    EXPECT_EQ(capture.reports().back().message,
              "Can't create file: MISSING: No such file or directory");
    EXPECT_EQ(capture.reports().back().help_category, 34);
}

TEST_F(Writer, NamesGetTheirExtensionAndUnwritablePlacesAreReported) {
    presentation.first_slide = 1;
    ASSERT_TRUE(write_presentation(presentation, "TWICE.LVP", false, false, ReportCapture::slot()));
    EXPECT_EQ(read_bytes("TWICE.LVP.LVP").size(), 34u);

    ASSERT_EQ(::mkdir("locked", 0555), 0);
    // Root is not held back by mode bits, so the refusal can only be expected for other users.
    if (geteuid() != 0) {
        EXPECT_FALSE(
            write_presentation(presentation, "locked/SHOW", false, false, ReportCapture::slot()));
        EXPECT_EQ(capture.reports().back().message,
                  "Can't create file: locked/SHOW.LVP: Permission denied");
    }
    EXPECT_FALSE(
        write_presentation(presentation, "nofolder/SHOW", false, false, ReportCapture::slot()));
    EXPECT_EQ(capture.reports().back().message,
              "Can't create file: nofolder/SHOW.LVP: No such file or directory");
}

TEST_F(Writer, ReplacingKeepsTheOldFileUntilTheNewOneIsComplete) {
    LvpBytes old = LvpBytes::plain(1);
    old.slide(1, "OLD").end();
    old.write("SHOW.LVP");
    ::chmod("SHOW.LVP", 0640);

    // A save that hits a file-size limit half way, in a child so the limit stays there.
    pid_t pid = fork();
    if (pid == 0) {
        // The signal's default action would kill the child; ignored, the write fails with an error
        // that the writer can report.
        signal(SIGXFSZ, SIG_IGN);
        // Sixty bytes hold the start of the file, but not twenty names of 19 characters, 380 bytes
        // in all.
        rlimit limit{60, 60};
        setrlimit(RLIMIT_FSIZE, &limit);
        presentation.first_slide = 1;
        for (int i = 1; i <= 20; ++i)
            add_slide(static_cast<int16_t>(i), "A-LONGER-SLIDE-NAME", -1);
        // _exit leaves without running the fixture's cleanup or the rest of the tests in the
        // child. The 7 sets a reported failure apart from other exits.
        _exit(write_presentation(presentation, "SHOW", false, false, ReportCapture::slot()) ? 0
                                                                                            : 7);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7) << "the failed write is reported as a failure";
    EXPECT_EQ(read_bytes("SHOW.LVP"), old.bytes()) << "the old file is left as it was";
    for (const auto& entry : std::filesystem::directory_iterator("."))
        EXPECT_EQ(entry.path().filename(), "SHOW.LVP") << "no temporary file is left";

    // The child filled its own copy, so the parent's presentation still has no slides here.
    presentation.first_slide = 2;
    ASSERT_TRUE(write_presentation(presentation, "SHOW", false, false, ReportCapture::slot()));
    struct stat st;
    ASSERT_EQ(stat("SHOW.LVP", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "the replaced file keeps its permissions";
}

TEST_F(Writer, PlainSavesOntoLinksReadOnlyFilesAndLongNames) {
    const std::vector<uint8_t> untouched = {'k', 'e', 'e', 'p'};
    presentation.first_slide = 1;
    add_slide(1, "S", -1);
    // prepare sets up the folder, the child saves, and check looks at the result. A null save_as
    // stands for long_name; as_nobody needs root and is skipped otherwise.
    struct Case {
        const char* name;
        std::function<void()> prepare;
        const char* save_as;
        bool as_nobody;
        bool saved;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"onto a link: its target is replaced, the link kept",
         [&] {
             std::filesystem::create_directory("elsewhere");
             write_bytes("elsewhere/real.lvp", untouched);
             std::filesystem::create_symlink("elsewhere/real.lvp", "SHOW.LVP");
         },
         "SHOW", false, true,
         [&] {
             EXPECT_TRUE(std::filesystem::is_symlink("SHOW.LVP"));
             EXPECT_NE(read_bytes("elsewhere/real.lvp"), untouched);
             EXPECT_EQ(read_bytes("SHOW.LVP"), read_bytes("elsewhere/real.lvp"));
         }},
        {"onto another user's file that may not be written, in an open folder",
         [&] {
             // The folder is open to everyone, so renaming a new file over this one would be
             // allowed; the refusal has to come from the file's own mode.
             write_bytes("SHOW.LVP", untouched);
             ::chmod("SHOW.LVP", 0644);
             ::chmod(".", 0777);
         },
         "SHOW", true, false,
         [&] {
             EXPECT_EQ(read_bytes("SHOW.LVP"), untouched);
             struct stat st {};
             ::stat("SHOW.LVP", &st);
             // A replacement made by the child would belong to user 65534, so owner 0 shows that
             // this is still the first file.
             EXPECT_EQ(st.st_uid, 0u);
             EXPECT_EQ(st.st_mode & 07777, 0644u);
         }},
        {"a name of 248 characters", [] {}, nullptr, false, true,
         [] { EXPECT_TRUE(std::filesystem::exists(std::string(248, 's') + ".LVP")); }},
    };
    // With .LVP the name has 252 characters, close to the usual limit of 255, so a temporary name
    // made by putting .lumivox- before it would be too long.
    const std::string long_name(248, 's');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.as_nobody && geteuid() != 0) continue;
        // A new folder for each case, or the link left by the first would redirect the SHOW.LVP of
        // the second.
        TempFolder inner;
        c.prepare();
        const char* name = c.save_as ? c.save_as : long_name.c_str();
        pid_t pid = fork();
        if (pid == 0) {
            // The change of user cannot be undone, hence the child. Status 9 keeps a failed change
            // from passing for a refused save, which is 1.
            if (c.as_nobody && setuid(65534) != 0) _exit(9);
            _exit(write_presentation(presentation, name, false, false, ReportCapture::slot()) ? 0
                                                                                              : 1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.saved ? 0 : 1);
        c.check();
        // Recursive, so that the folder holding the link's target is searched too. rfind from
        // position 0 gives 0 only for names that begin with the prefix.
        for (const auto& entry : std::filesystem::recursive_directory_iterator("."))
            EXPECT_NE(entry.path().filename().string().rfind(".lumivox-", 0), 0u)
                << "no temporary file is left";
    }
}
