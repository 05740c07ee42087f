// lumimake as a program: the made copies play alone, offsets are moved, failures leave nothing.
#include <filesystem>
#include <sys/stat.h>

#include "core/binary_io.h"
#include "core/error_report.h"
#include "core/presentation.h"
#include "core/presentation_reader.h"
#include "tests/support/show_fixture.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// Runs copies of the maker and player from a folder of their own, so that whatever the maker finds
// beside itself is under the test's control.
class MakerProgram : public ShowProgram {
  protected:
    void SetUp() override {
        // The maker and its player side by side in a folder of their own, away from the
        // presentation's folder.
        fs::create_directory(folder.file("bin"));
        fs::copy_file(program("lumimake"), folder.file("bin/lumimake"));
        fs::copy_file(program("lumishow"), folder.file("bin/lumishow"));
        // Also the place where the presentation begins in a made program, as it is appended
        // straight after the player.
        player_size = fs::file_size(program("lumishow"));
        write_slide("A.SLD", 1);
        write_slide("B.SLD", 2);
        LvpBytes b = LvpBytes::plain(1);
        // The left half of slide 1 leads to slide 2 and the right half leaves the show; slide 2
        // has an exit of its own. One left click therefore tells the two slides apart.
        b.slide(1, "A").jump(1, 2, kLeftHalf).exit(2, kRightHalf).slide(2, "B").exit(1).end();
        b.write(folder.file("SHOW.LVP"));
    }
    // The answers are handed to the program as its input, such as "n" for the question about
    // overwriting.
    RunResult make(const std::vector<std::string>& args, const std::string& answers = "") {
        RunOptions options;
        options.input = answers;
        return run(folder.file("bin/lumimake"), args, options);
    }
    // Reads the presentation that a made program carries, as the program itself would.
    int16_t read_embedded(const std::string& path) {
        // The same object is read into more than once in a test, so the earlier slides and file
        // are released first. Pointers into the old slide list are no longer valid after this
        // call.
        core::free_presentation(presentation);
        core::close_presentation_file(presentation);
        // Cleared so that a true value afterwards can only come from the reader.
        presentation.compiled = false;
        FILE* f = std::fopen(path.c_str(), "rb");
        // Skips the player. The slide offsets read from here still count from the start of the
        // whole file, as the tests below rely on.
        std::fseek(f, static_cast<long>(player_size), SEEK_SET);
        return core::read_presentation_stream(presentation, f);
    }
    void TearDown() override {
        core::free_presentation(presentation);
        core::close_presentation_file(presentation);
    }
    uintmax_t player_size = 0;
    core::Presentation presentation;
};

} // namespace

TEST_F(MakerProgram, MadeProgramPlaysAloneRenamedAndIgnoresArguments) {
    RunResult r = make({"show"});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out,
              "Lumivox Self Propelled Presentation Utility\n\nWorking...\n\nIncluding file: A.SLD"
              "\nIncluding file: B.SLD\n\nLumivox 1.00\n");
    ASSERT_TRUE(fs::exists(folder.file("show"))) << "named as typed, not after SHOW.LVP";
    EXPECT_FALSE(fs::exists(folder.file("SHOW")));
    // The permission bits show whether the owner can run the new file, which comparing contents
    // would not.
    struct stat st;
    stat(folder.file("show").c_str(), &st);
    EXPECT_TRUE(st.st_mode & S_IXUSR) << "the copy is executable like the player";

    fs::create_directory(folder.file("alone"));
    fs::copy_file(folder.file("show"), folder.file("alone/SHOW"));
    // The last click lands on slide 2's exit, so the status is 0 only if the jump was taken and
    // the show then ended.
    std::string script = std::string("snap a\n") + kLeftClick + "\nsnap b\nclick 1 1\n";
    for (const auto& [binary, args] : std::vector<std::pair<std::string, std::vector<std::string>>>{
             {"alone/SHOW", {}},
             {"alone/renamed", {}},
             {"alone/renamed", {"some", "thing"}},
             {"alone/renamed", {"-x", "--no-such-option=1", "--", "-y"}}}) {
        SCOPED_TRACE(binary);
        // The first renamed case moves the file and the later ones find it in place, so alone/SHOW
        // has to be played before them.
        if (binary == "alone/renamed" && !fs::exists(folder.file(binary)))
            fs::rename(folder.file("alone/SHOW"), folder.file(binary));
        // Removes the pictures of the run before, which could otherwise pass for this one's if it
        // drew nothing.
        fs::remove(folder.file("a.png"));
        fs::remove(folder.file("b.png"));
        RunResult played = play(args, script, {}, folder.file(binary));
        EXPECT_EQ(played.status, 0) << played.out << played.err;
        EXPECT_TRUE(shows_marker(snap("a"), 1));
        EXPECT_TRUE(shows_marker(snap("b"), 2));
    }
    // What it does not know it passes over; its own options it still takes.
    RunResult started =
        play({"-x", "--st", "2"}, "snap a\nclick 1 1\n", {}, folder.file("alone/renamed"));
    EXPECT_EQ(started.status, 0) << started.out << started.err;
    EXPECT_TRUE(shows_marker(snap("a"), 2)) << "--start=2, abbreviated";
    // Status 2 marks wrong usage, in contrast to the unknown options above, which leave the status
    // at 0.
    RunResult wrong = play({"--start=0"}, "", {}, folder.file("alone/renamed"));
    EXPECT_EQ(wrong.status, 2) << "a wrong value of its own option is still wrong";
    EXPECT_NE(wrong.err.find("--start takes a slide number"), std::string::npos) << wrong.err;
}

TEST_F(MakerProgram, PlainInputIsAppendedCompiledWithItsSlidesInOrder) {
    ASSERT_EQ(make({"SHOW", "OUT"}).status, 0);
    std::vector<uint8_t> out = read_bytes(folder.file("OUT"));
    std::vector<uint8_t> player = read_bytes(program("lumishow"));
    ASSERT_GT(out.size(), player.size());
    // The next 34 bytes after the player are the length of the header's text.
    std::string header(out.begin() + static_cast<long>(player.size()),
                       out.begin() + static_cast<long>(player.size()) + 34);
    EXPECT_EQ(header, "Compiled Lumivox Presentation File");
    // The reader returns the number of slides, so 2 also guarantees that the first slide has a
    // next one to follow below.
    ASSERT_EQ(read_embedded(folder.file("OUT")), 2);
    EXPECT_TRUE(presentation.compiled);
    const core::Slide* a = presentation.slides;
    const core::Slide* b = a->next;
    EXPECT_STREQ(a->file_name, "A");
    EXPECT_EQ(a->controls->next->kind, 0xC7);
    std::vector<uint8_t> sa = marker_slide(1).bytes(), sb = marker_slide(2).bytes();
    ASSERT_GT(b->data_offset, a->data_offset);
    // Offsets count from the start of the program file: the slide's bytes are compared at the
    // offset itself, without adding the player's size.
    EXPECT_TRUE(std::equal(sa.begin(), sa.end(), out.begin() + a->data_offset));
    EXPECT_TRUE(std::equal(sb.begin(), sb.end(), out.begin() + b->data_offset));
    // The last slide's data ends the file, so nothing may follow it.
    EXPECT_EQ(static_cast<size_t>(b->data_offset) + sb.size(), out.size());
    // Everything before the presentation is the player, but for the launch record's offset.
    size_t differing = 0;
    for (size_t i = 0; i < player.size(); ++i)
        differing += out[i] != player[i];
    // The offset is patched in place, in at most four bytes. Some of them may happen to equal the
    // old ones, so the count can be lower, but at least one must change.
    EXPECT_GE(differing, 1u);
    EXPECT_LE(differing, 4u);
}

TEST_F(MakerProgram, CompiledInputIsAppendedWholeWithOffsetsMoved) {
    // A compiled input whose fields hold the byte 0xC2.
    write_slide("\xC2"
                "C.SLD",
                3);
    // 0xC2C2 is 49858, too large for an int16_t, so the cast makes it -15678 with the same two
    // bytes. The name is written as two literals because C is a hex digit and would be taken into
    // the escape. A maker that searched for byte values, not following the records, could alter
    // these fields.
    LvpBytes tricky = LvpBytes::plain(static_cast<int16_t>(0xC2C2));
    tricky
        .slide(static_cast<int16_t>(0xC2C2), "\xC2"
                                             "C")
        .timed_jump(static_cast<int16_t>(0xC2), static_cast<int16_t>(0xC2C2),
                    static_cast<int32_t>(0xC2C2C2C2))
        .command(2, "\xC2\xC2", true)
        .slide(0xC2, "A")
        .slide(3, "B")
        .end();
    tricky.write(folder.file("TRICKY.LVP"));
    RunOptions quiet;
    quiet.cwd = folder.path();
    ASSERT_EQ(run(program("lumicomp"), {"TRICKY", "PACKED"}, quiet).status, 0);
    std::vector<uint8_t> packed = read_bytes(folder.file("PACKED.LVP"));
    core::Report report;
    ASSERT_EQ(core::read_presentation(presentation, "PACKED", -1, report), 3);
    // The offsets are copied out now because read_embedded frees this slide list before it reads
    // the made program.
    std::vector<int32_t> before;
    for (const core::Slide* s = presentation.slides; s; s = s->next)
        before.push_back(s->data_offset);

    ASSERT_EQ(make({"PACKED", "SELF"}).status, 0);
    std::vector<uint8_t> self = read_bytes(folder.file("SELF"));
    // The compiled file is added at its full length, with nothing inserted or dropped.
    EXPECT_EQ(self.size(), player_size + packed.size());
    ASSERT_EQ(read_embedded(folder.file("SELF")), 3);
    size_t i = 0;
    // Each offset grows by exactly the player's size: with a player of 50000 bytes, one of 100
    // becomes 50100.
    for (const core::Slide* s = presentation.slides; s; s = s->next, ++i)
        EXPECT_EQ(s->data_offset, before[i] + static_cast<int32_t>(player_size)) << "slide " << i;
    // Compared from the first slide's data onward, because the records before it hold the moved
    // offsets and so differ.
    EXPECT_TRUE(std::equal(packed.begin() + before[0], packed.end(),
                           self.begin() + before[0] + static_cast<long>(player_size)));
}

TEST_F(MakerProgram, AsksBeforeReplacingAnExistingOutput) {
    // Two short files with different contents, so any write to either would show.
    write_bytes(folder.file("SHOW"), {1, 2});
    write_bytes(folder.file("OTHER"), {3, 4});
    // Without a second name the output is SHOW. With "other" the existing OTHER is still found, so
    // case does not matter, yet the question shows the name as typed.
    for (auto args :
         {std::vector<std::string>{"SHOW"}, std::vector<std::string>{"SHOW", "other"}}) {
        RunResult r = make(args, "n");
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.out.find("OK to overwrite file: " +
                             std::string(args.size() == 1 ? "SHOW" : "other") + " (Y/N)? N"),
                  std::string::npos)
            << r.out;
    }
    EXPECT_EQ(read_bytes(folder.file("SHOW")), (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(read_bytes(folder.file("OTHER")), (std::vector<uint8_t>{3, 4}));
    // With "y" the two bytes are replaced by a whole program, which must be larger than the player
    // alone.
    EXPECT_EQ(make({"SHOW", "OTHER"}, "y").status, 0);
    EXPECT_GT(fs::file_size(folder.file("OTHER")), player_size);
}

TEST_F(MakerProgram, FailuresLeaveNoHalfMadeProgram) {
    LvpBytes gap = LvpBytes::plain(1);
    // The missing slide comes second, so the failure arises with a usable slide before it.
    gap.slide(1, "A").slide(2, "NOWHERE").end();
    gap.write(folder.file("GAP.LVP"));
    LvpBytes::plain(1).end().write(folder.file("EMPTY.LVP"));
    struct Case {
        std::vector<std::string> args;
        std::string message;
        // Status 1 unless a case says otherwise; only the run without a name expects 2.
        int status = 1;
    };
    const Case cases[] = {
        {{}, "lumimake: no name given\nUsage: lumimake NAME [OUT]\n", 2},
        {{"ABSENT", "OUT"}, "Can't find file: ABSENT.LVP"},
        {{"EMPTY", "OUT"}, ""},
        {{"GAP", "OUT"}, "Can't find slide file NOWHERE.SLD."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        RunResult r = make(c.args);
        EXPECT_EQ(r.status, c.status);
        // A usage error is written to standard error, the other failures to standard output.
        EXPECT_NE((c.status == 2 ? r.err : r.out).find(c.message), std::string::npos)
            << r.out << r.err;
        // The maker and the player are the two files expected in bin, so a third would be a
        // leftover.
        EXPECT_EQ(
            std::distance(fs::directory_iterator(folder.file("bin")), fs::directory_iterator()), 2);
        EXPECT_FALSE(fs::exists(folder.file("OUT")));
    }
    // Looks in the presentation's folder as well, where an unfinished file might be left under a
    // temporary name.
    for (const auto& entry : fs::directory_iterator(folder.path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(MakerProgram, FindsThePlayerBesideItselfAndRefusesOneWithoutALaunchRecord) {
    fs::remove(folder.file("bin/lumishow"));
    fs::copy_file(program("lumishow"), folder.file("lumishow")); // in the current folder: not used
    RunResult r = make({"SHOW", "OUT"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("\nCan't clone LUMISHOW.EXE"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(folder.file("OUT")));

    // A player that can be read but holds no marker, since it is 5000 times the same letter. This
    // is a different failure from a missing player and has its own message.
    write_bytes(folder.file("bin/lumishow"), std::vector<uint8_t>(5000, 'z'));
    r = make({"SHOW", "OUT"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("no launch record"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(folder.file("OUT")));
}

TEST(PlayerExecutable, HoldsItsLaunchMarkerExactlyOnce) {
    std::vector<uint8_t> player = read_bytes(program("lumishow"));
    const std::string marker = "StartMeUp!";
    size_t count = 0;
    // The search resumes one byte after each match begins, so no later occurrence is missed. A
    // single one lets the marker point to one place in the player.
    for (auto it = player.begin();
         (it = std::search(it, player.end(), marker.begin(), marker.end())) != player.end(); ++it)
        ++count;
    EXPECT_EQ(count, 1u);
}

// A made program takes the player's screen and aspect: a 4:3 slide kept on a 320 x 180 screen
// is 240 columns wide in its middle, black beside it.
TEST_F(MakerProgram, MadeProgramTakesAScreenAndKeepsTheAspect) {
    full_slide(3).write(folder.file("FULL.SLD"));
    LvpBytes::plain(1).slide(1, "FULL").exit(1).end().write(folder.file("KEEP.LVP"));
    ASSERT_EQ(make({"KEEP"}).status, 0);
    // The click is given in the screen's own pixels: (160, 90) is the middle of 320 x 180, inside
    // the picture and not the black beside it.
    RunResult played = play({"--screen=320x180", "--aspect=keep"}, "snap a\nclick 160 90\n", {},
                            folder.file("KEEP"));
    EXPECT_EQ(played.status, 0) << played.err;
    Picture a = snap("a");
    ASSERT_EQ(a.width, 320);
    ASSERT_EQ(a.height, 180);
    // At a height of 180 a 4:3 picture is 180 * 4 / 3 = 240 wide, which leaves (320 - 240) / 2 =
    // 40 black columns on each side. The lit ones run from 40 to 279, and both borders are checked
    // on either side.
    EXPECT_FALSE(a.lit(39, 90));
    EXPECT_TRUE(a.lit(40, 90));
    EXPECT_TRUE(a.lit(279, 90));
    EXPECT_FALSE(a.lit(280, 90));
}
