// The reader on literal bytes: outcomes, record boundaries and the state of the stream.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/presentation.h"
#include "core/presentation_reader.h"
#include "core/read_fault.h"
#include "tests/core/reader_test_support.h"
#include "tests/support/lvp_bytes.h"
#include "tests/support/temp_folder.h"

using namespace core;
using namespace testing_support;

namespace {

// Each test reads into the one presentation of the fixture, often several times. A test that reads
// again frees the slides of the read before, and the last read is left to TearDown.
class Reader : public ::testing::Test {
  protected:
    // TearDown runs before the members are destroyed, so the presentation is reset while the
    // folder still exists.
    void TearDown() override { reset_presentation(presentation); }
    // Writes the bytes under NAME.LVP and reads them back by name, returning the number of slides
    // or -1. The same name overwrites the file of the read before.
    int16_t read(const LvpBytes& bytes, const char* name = "SHOW") {
        bytes.write(std::string(name) + ".LVP");
        return read_presentation(presentation, name, -1, ReportCapture::slot());
    }
    // A snapshot of the list for access by index. The pointers belong to the presentation and are
    // good only until it is freed or read again.
    std::vector<const Slide*> slides() const {
        std::vector<const Slide*> list;
        for (const Slide* s = presentation.slides; s; s = s->next)
            list.push_back(s);
        return list;
    }
    Presentation presentation;
    TempFolder folder;
    ReportCapture capture;
};

} // namespace

TEST_F(Reader, EmptyPlainAndCompiledPresentations) {
    // A show without slides is a proper result of 0, not the -1 of a failure. A plain file is
    // closed once read, as nothing more is needed from it.
    EXPECT_EQ(read(LvpBytes::plain(5).end()), 0);
    EXPECT_EQ(presentation.first_slide, 5);
    EXPECT_FALSE(presentation.compiled);
    EXPECT_EQ(presentation.file, nullptr);

    LvpBytes compiled;
    // The extra byte stands for the data after the tag. The stream has to stop in front of it, at
    // 44, which shows that the reader takes nothing beyond the tag.
    compiled.header(true).start(3).end(true).raw({0x55});
    EXPECT_EQ(read(compiled), 0);
    EXPECT_EQ(presentation.first_slide, 3);
    EXPECT_TRUE(presentation.compiled);
    ASSERT_NE(presentation.file, nullptr);
    EXPECT_EQ(std::ftell(presentation.file), 44) << "left right after the CompiledTag";
    EXPECT_TRUE(capture.reports().empty());
}

TEST_F(Reader, HeaderTextIsNeverExamined) {
    LvpBytes b;
    // Whether a show is compiled is settled by the tag after the end and not by the text at the
    // top; the second file shows the reverse, with any text at all and the tag in place.
    b.header(true).start(1).slide(1, "A").end(); // says compiled, but no CompiledTag
    EXPECT_EQ(read(b), 1);
    EXPECT_FALSE(presentation.compiled);
    free_presentation(presentation);

    LvpBytes odd;
    odd.raw_text("anything at all\r\n").start(2).slide(2, "B").end(true);
    EXPECT_EQ(read(odd), 1);
    EXPECT_TRUE(presentation.compiled);
}

TEST_F(Reader, EveryKindKeepsItsFieldsAndRecordBoundaries) {
    LvpBytes b = LvpBytes::plain(1);
    // The kinds follow each other with different lengths and texts, so one field read too short or
    // too long would shift the records after it and spoil their values.
    b.slide(1, "TITLE", 1234)
        .jump(1, 2, {1, 2, 3, 4})
        .overlay(2, 3, {5, 6, 7, 8})
        .command(3, "DIR", false)
        .command(4, "ECHO HI", true)
        .shell(5)
        .exit(6)
        .previous(7)
        .slide(2, "C:\\SLIDES\\PAGE2", -1)
        .timed_jump(1, 1, 45, {-5, -6, 10005, 10006})
        .timed_overlay(2, 4, 182)
        .slide(3, "EMPTY")
        .slide(4, "LAST")
        .exit(1)
        .end();
    ASSERT_EQ(read(b), 4);
    auto list = slides();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_STREQ(list[0]->file_name, "TITLE");
    EXPECT_EQ(list[0]->data_offset, 1234);
    EXPECT_EQ(list[1]->prev, list[0]);

    // A target of -1 stands for a kind that leads to no slide, and a null command for a kind
    // without a text. The rectangle 0, 0, 10000, 10000 is what the controls written without one
    // contain.
    struct Expected {
        int kind, number, x1, y1, x2, y2, target;
        const char* command;
        int delay;
    };
    const Expected first[] = {
        {0xC3, 1, 1, 2, 3, 4, 2, nullptr, 0},
        {0xCB, 2, 5, 6, 7, 8, 3, nullptr, 0},
        {0xC5, 3, 0, 0, 10000, 10000, -1, "DIR", 0},
        {0xC6, 4, 0, 0, 10000, 10000, -1, "ECHO HI", 0},
        {0xC4, 5, 0, 0, 10000, 10000, -1, nullptr, 0},
        {0xC7, 6, 0, 0, 10000, 10000, -1, nullptr, 0},
        {0xCE, 7, 0, 0, 10000, 10000, -1, nullptr, 0},
    };
    const Control* c = list[0]->controls;
    for (const Expected& e : first) {
        // Stops the test before a list that is too short is followed through a null pointer.
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->kind, e.kind);
        EXPECT_EQ(c->number, e.number);
        EXPECT_EQ(c->x1, e.x1);
        EXPECT_EQ(c->y1, e.y1);
        EXPECT_EQ(c->x2, e.x2);
        EXPECT_EQ(c->y2, e.y2);
        EXPECT_EQ(c->target, e.target);
        if (e.command)
            EXPECT_STREQ(c->command, e.command);
        else
            EXPECT_EQ(c->command, nullptr);
        c = c->next;
    }
    // After the seven expected controls the list must end: the next record is a slide and may not
    // be hung on to the first one.
    EXPECT_EQ(c, nullptr);

    const Control* timed = list[1]->controls;
    EXPECT_EQ(timed->delay, 45);
    EXPECT_EQ(timed->x1, -5) << "a timed control's words are kept although unused";
    EXPECT_EQ(timed->y2, 10006);
    EXPECT_EQ(timed->next->delay, 182);
    EXPECT_EQ(timed->next->target, 4);
    EXPECT_EQ(list[2]->controls, nullptr) << "a slide followed by a slide has no controls";
    EXPECT_EQ(list[3]->controls->kind, 0xC7) << "controls after the last slide belong to it";
}

TEST_F(Reader, BytesThatOpenNoRecordEndTheReadWithoutMessage) {
    // Some of these lie outside the range of the tags, as 0x41 or 0xFF do, and some within it,
    // such as 0xC8 and 0xC1, which are known bytes but do not begin a record here.
    for (uint8_t bad : {0xC8, 0xC1, 0xC9, 0xCA, 0x00, 0x41, 0xBF, 0xCF, 0xFF}) {
        SCOPED_TRACE(static_cast<int>(bad));
        LvpBytes b = LvpBytes::plain(1);
        b.slide(1, "A").jump(1, 2).raw({bad}).slide(2, "B").end();
        EXPECT_EQ(read(b), -1);
        EXPECT_EQ(presentation.file, nullptr);
        ASSERT_EQ(slides().size(), 1u) << "slides read so far stay linked";
        EXPECT_EQ(slides()[0]->controls->target, 2);
        // Freed in each round, so that the one slide counted in the next is that round's own.
        free_presentation(presentation);
    }
    EXPECT_TRUE(capture.reports().empty());
}

TEST_F(Reader, MissingFormatTagLeavesTheStreamOpen) {
    LvpBytes no_format;
    // The bytes 0xC1 0xC9 come before the number of the first slide; here 0xC8 stands in the
    // second place. This early failure gives -1 with the stream still open, unlike a bad byte
    // among the records, which closes it.
    no_format.header().raw({0xC1, 0xC8}).i16(1).end();
    EXPECT_EQ(read(no_format), -1);
    EXPECT_NE(presentation.file, nullptr);
    EXPECT_EQ(presentation.slides, nullptr);

    LvpBytes no_start;
    no_start.raw_text("Lumivox Presentation File\r\n");
    EXPECT_EQ(read(no_start), -1);
    EXPECT_NE(presentation.file, nullptr) << "the next read or write closes it";
    EXPECT_TRUE(capture.reports().empty());
}

TEST_F(Reader, TruncationWhereATagOrFieldIsExpected) {
    LvpBytes missing_end = LvpBytes::plain(1);
    // The file stops where a further record or the end tag should come. The slide read up to then
    // stays in the list, so the caller still has something to free after a -1.
    missing_end.slide(1, "A").exit(1);
    EXPECT_EQ(read(missing_end), -1);
    EXPECT_EQ(presentation.file, nullptr);
    EXPECT_EQ(slides().size(), 1u);
    free_presentation(presentation);

    LvpBytes cut_name = LvpBytes::plain(1);
    // A slide record by hand: tag, number, a position of four bytes, then a name that the file
    // ends before its closing zero byte.
    cut_name.raw({0xC2}).i16(1).i32(0).raw_text("NO-TERMINATOR");
    EXPECT_EQ(read(cut_name), -1);
    EXPECT_EQ(presentation.file, nullptr);
}

TEST_F(Reader, TextsUpTo119BytesAreReadLongerOnesRejected) {
    // 119 is the last length accepted, for names and commands alike; 120 is the first refused, and
    // 500 shows that a text far past the limit ends in the same way. Nothing is cut to fit.
    std::string longest(119, 'N');
    LvpBytes ok = LvpBytes::plain(1);
    ok.slide(1, longest).command(1, std::string(119, 'C'), false).end();
    ASSERT_EQ(read(ok), 1);
    EXPECT_EQ(std::string(presentation.slides->file_name), longest);
    EXPECT_EQ(std::string(presentation.slides->controls->command).size(), 119u);
    free_presentation(presentation);

    LvpBytes long_name = LvpBytes::plain(1);
    long_name.slide(1, std::string(120, 'N')).end();
    EXPECT_EQ(read(long_name), -1);
    EXPECT_EQ(presentation.file, nullptr);
    free_presentation(presentation);

    LvpBytes long_command = LvpBytes::plain(1);
    long_command.slide(1, "A").command(1, std::string(500, 'C'), true).end();
    EXPECT_EQ(read(long_command), -1);
    // The command is refused but the slide before it was complete, so it remains.
    EXPECT_EQ(slides().size(), 1u);
}

TEST_F(Reader, ControlBeforeAnySlideIsRejected) {
    LvpBytes b = LvpBytes::plain(1);
    // A control is hung on the slide read last, and here there is none yet. The whole file is
    // refused; the slide that follows is not read.
    b.exit(1).slide(1, "A").end();
    EXPECT_EQ(read(b), -1);
    EXPECT_EQ(presentation.slides, nullptr);
    EXPECT_EQ(presentation.file, nullptr);
}

TEST_F(Reader, MissingFileIsReportedWithTheUpperCasePath) {
    // The name is given in lower case without an extension, and the message shows the whole path,
    // folder included, in capitals with .LVP added.
    EXPECT_EQ(read_presentation(presentation, "nowhere/show", -1, ReportCapture::slot()), -1);
    ASSERT_EQ(capture.reports().size(), 1u);
    EXPECT_EQ(capture.reports()[0].message, "Can't find file: NOWHERE/SHOW.LVP");
    EXPECT_EQ(capture.reports()[0].help_category, 41);
    EXPECT_EQ(presentation.file, nullptr);
    EXPECT_EQ(presentation.slides, nullptr);
}

TEST_F(Reader, NamesTakeOneExtensionAndAreFoundRegardlessOfCase) {
    LvpBytes::plain(1).slide(1, "A").end().write("DEMO.LVP");
    EXPECT_EQ(read_presentation(presentation, "demo", -1, ReportCapture::slot()), 1);
    free_presentation(presentation);
    // An offset of 0 reads the named file just as -1 does; only a positive one, as in the next
    // test, turns to the program's own file.
    EXPECT_EQ(read_presentation(presentation, "DEMO.lvp", 0, ReportCapture::slot()), 1)
        << "a trailing .LVP is the extension";
    free_presentation(presentation);
    EXPECT_EQ(read_presentation(presentation, "demo.txt", 0, ReportCapture::slot()), 1)
        << "another extension is replaced";
    free_presentation(presentation);
    EXPECT_EQ(read_presentation(presentation, "MISSING.TXT", 0, ReportCapture::slot()), -1);
    ASSERT_FALSE(capture.reports().empty());
    EXPECT_EQ(capture.reports().back().message, "Can't find file: MISSING.LVP");
    ::mkdir("FOLDER.LVP", 0755);
    // On Linux a folder can be opened for reading like a file, so success in opening is not enough
    // to accept it.
    EXPECT_EQ(read_presentation(presentation, "FOLDER", -1, ReportCapture::slot()), -1)
        << "a folder is not a presentation";
}

TEST_F(Reader, EmbeddedOffsetIgnoresTheName) {
    // The test program itself holds no presentation at that offset: nothing is found there,
    // but the name of a missing file is never looked at.
    read_presentation(presentation, "no-such-file", 1, ReportCapture::slot());
    for (const ReportedError& r : capture.reports())
        EXPECT_EQ(r.message.find("NO-SUCH-FILE"), std::string::npos);
}

TEST_F(Reader, ReadingAgainClosesTheEarlierStream) {
    LvpBytes compiled;
    compiled.header(true).start(1).slide(1, "A", 44).end(true);
    ASSERT_EQ(read(compiled), 1);
    ASSERT_NE(presentation.file, nullptr);
    // Only the slides are given back here. The stream of the compiled show is left to the next
    // read, which has to close it before it opens OTHER; as OTHER is plain, no stream remains at
    // the end.
    free_presentation(presentation);
    EXPECT_EQ(read(LvpBytes::plain(1).slide(1, "B").end(), "OTHER"), 1);
    EXPECT_EQ(presentation.file, nullptr);
}

// Each way a file can be damaged is described with the byte it concerns; the reader of a named
// file reports it once, with the file's name, through the damage reporter.
TEST_F(Reader, EachDamageIsDescribedWithWhereItIs) {
    using Kind = ReadFault::Kind;
    // Each row extends a copy of this head, so the rows do not build on one another. A slide named
    // A takes 9 bytes, which puts the record after it at 42.
    const LvpBytes head = LvpBytes::plain(1); // records begin at byte 33
    struct Case {
        const char* name;
        LvpBytes bytes;
        Kind kind;
        // For a file cut short this is its length, the place of the first byte missing; for the
        // other kinds it is the first byte of the record at fault.
        long at;
        const char* words;
    };
    // The positions add up: the header has 29 bytes, and three more end at 32; a slide A and an
    // 11-byte exit end at 33 + 9 + 11 = 53; a slide AB and a 13-byte jump put the bad byte at 33 +
    // 10 + 13 = 56. The long command is reported at 42, where its record begins, not where the
    // text grows too long.
    const Case cases[] = {
        {"no start mark", LvpBytes().raw_text("hello\n"), Kind::NotPresentation, 0,
         "not a presentation file"},
        {"cut inside the first slide number", LvpBytes().header().raw({0xC1, 0xC9, 0x01}),
         Kind::CutShort, 32, "cut short at byte 32"},
        {"cut where a record should begin", LvpBytes(head).slide(1, "A").exit(1), Kind::CutShort,
         53, "cut short at byte 53"},
        {"cut inside a control", LvpBytes(head).slide(1, "A").raw({0xC3, 0x01}), Kind::CutShort, 44,
         "cut short at byte 44"},
        {"a byte that opens no record", LvpBytes(head).slide(1, "AB").jump(1, 1).raw({0xC8}),
         Kind::NoRecord, 56, "byte 56 holds 0xC8, which opens no record"},
        {"a control before any slide", LvpBytes(head).exit(1).end(), Kind::ControlBeforeSlide, 33,
         "a control at byte 33 comes before any slide"},
        {"a command past 119 characters",
         LvpBytes(head).slide(1, "A").command(1, std::string(120, 'x'), true).end(),
         Kind::TextTooLong, 42, "a text longer than 119 characters at byte 42"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.bytes.write("SHOW.LVP");
        FILE* f = std::fopen("SHOW.LVP", "rb");
        ASSERT_NE(f, nullptr);
        ReadFault fault;
        // Read through the stream and not by name, so the fault comes back as a value and its
        // description has no file name in it.
        EXPECT_EQ(read_presentation_stream(presentation, f, &fault), -1);
        EXPECT_EQ(fault.kind, c.kind);
        EXPECT_EQ(fault.at, c.at);
        EXPECT_EQ(describe_read_fault(fault), c.words);
        // Some rows fail after a slide was linked, so the presentation is emptied before the next
        // row uses it.
        reset_presentation(presentation);
    }

    // The same kind of fault by name: the slide ends at 42, and the description now has the file's
    // name in front. It arrives as damage, apart from the list of reports, which must stay empty.
    EXPECT_EQ(read(LvpBytes(head).slide(1, "A").raw({0x50})), -1);
    EXPECT_EQ(capture.damage(),
              std::vector<std::string>{"SHOW.LVP: byte 42 holds 0x50, which opens no record"});
    EXPECT_TRUE(capture.reports().empty()) << "damage is not an error of the program's own";
}
