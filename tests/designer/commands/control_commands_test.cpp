// The slide and control commands in the designer's process: numbers reused, the link menu
// cancelled, the timed-control rules, delays, and the lists of many controls.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

#include "core/error_report.h"
#include "core/presentation.h"
#include "designer/commands/control_commands.h"
#include "designer/commands/file_commands.h"
#include "designer/commands/slide_commands.h"
#include "designer/designer_state.h"
#include "designer/listed_slides.h"
#include "designer/widgets/boxes.h"
#include "designer/widgets/selection_lists.h"
#include "platform/backends/headless_host.h"
#include "platform/textui/text_kit.h"
#include "platform/textui/windows.h"
#include "tests/support/lvp_bytes.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_snapshot.h"
#include "tools/sld_writer.h"

using namespace testing_support;
namespace ui = platform::textui;

// The rows fit 18.2 ticks a second with the fraction dropped toward zero: 2.5 gives 45.5 and so
// 45, and -1 gives -18.2 and so -18, not -19.
TEST(Delays, SecondsTypedBecomeTicksTruncated) {
    struct Case {
        const char* typed;
        int32_t ticks;
    };
    // Parsing takes the leading decimal number and ignores the rest: "  3x" counts as 3 (54.6, so
    // 54), "1e" as 1 and "0x10" as 0, since it stops at the x. Text with no number, as well as
    // "inf" and "nan", gives 0. A value past the int32_t range is held at its nearer end, not
    // wrapped.
    const Case cases[] = {
        {"5", 91},
        {"2.5", 45},
        {"0.1", 1},
        {"abc", 0},
        {"", 0},
        {"-1", -18},
        {"1e1", 182},
        {"  3x", 54},
        {".5", 9},
        {"5.", 91},
        {"1e", 18},
        {"0x10", 0},
        {"inf", 0},
        {"nan", 0},
        {"+2", 36},
        {"1e20", std::numeric_limits<int32_t>::max()},
        {"-1e20", std::numeric_limits<int32_t>::min()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(designer::delay_ticks(c.typed), c.ticks) << '"' << c.typed << '"';
}

namespace {

// The link menu's items, by the number of Down presses from its first item.
constexpr int kDosShell = 5;
// One item below Dos Shell. If the menu gains or loses an item above these two, both counts must
// move with it, or the scripts will pick another kind of link.
constexpr int kTimedLink = 6;

// Commands run in this process against a scripted host: open() loads the keys, the command under
// test consumes them, and the test then reads the designer's state or the snapshots. googletest
// builds a new fixture for each test, so no test sees another's folder.
class Commands : public ::testing::Test {
  protected:
    // The variable points the "snap" lines of a script at the folder where rows() looks for them.
    // A.SLD is the one slide file that the presentations here name.
    void SetUp() override {
        setenv("LUMIVOX_SNAPSHOTS", folder.path().c_str(), 1);
        tools::SldBytes s;
        s.header(639, 479).end().write(folder.file("A.SLD"));
    }
    // The designer's state and the text kit outlive the fixture object, so they are put back here
    // for the next test. The folder member is destroyed after this has run.
    void TearDown() override {
        designer::reset_state();
        ui::text_kit_end();
        unsetenv("LUMIVOX_SNAPSHOTS");
    }
    // Opens the presentation and selects its first slide, then runs the script.
    void open(const LvpBytes& bytes, const std::string& script) {
        // The order matters: the file must be there before it is opened, and the host with its
        // script must be installed before the text kit starts on it.
        bytes.write(folder.file("SHOW.LVP"));
        platform::backends::install_headless_host(script);
        // A failed ASSERT returns from this helper only; the calling test goes on.
        ASSERT_TRUE(ui::text_kit_init());
        designer::reset_state();
        designer::open_presentation(folder.file("SHOW"));
        // Needs a presentation with at least one slide, since the head of the list is read without
        // a test. Setting a number is half of a selection; resolve_selection() must follow, as it
        // does wherever these tests select by hand.
        designer::state().selected_slide_number = designer::state().presentation.slides->number;
        designer::resolve_selection();
    }
    // Gives the first slide's control numbers in list order, unsorted, so a comparison checks the
    // place of a new control as well as its number.
    std::vector<int16_t> numbers() const {
        std::vector<int16_t> out;
        for (const core::Control* c = designer::state().presentation.slides->controls; c;
             c = c->next)
            out.push_back(c->number);
        return out;
    }
    // "snap said" in a script is read back here as rows("said"), the screen's text at that moment.
    std::vector<std::string> rows(const std::string& name) {
        return file_lines(folder.file(name + ".txt"));
    }
    // Builds the keys for one trip through the link menu: link(5, "key Enter\n") is five Downs,
    // the Enter that picks the item, and one more Enter for what follows it.
    static std::string link(int downs, const std::string& then) {
        std::string keys;
        for (int i = 0; i < downs; ++i)
            keys += "key Down\n";
        return keys + "key Enter\n" + then;
    }

    // Holds the slides and presentations as well as the snapshots, so a snapshot's name must not
    // clash with a file under test.
    TempFolder folder;
};

} // namespace

// Three calls of New share one script, each consuming its own part, so the calls must stay in the
// order of the keys.
TEST_F(Commands, NewTakesTheLowestFreeNumberAndEscInTheLinkMenuChangesNothing) {
    LvpBytes b = LvpBytes::plain(1);
    // Number 3 is left out on purpose: the first New must fill that gap, and the second, with 1 to
    // 4 taken, must get 5.
    b.slide(1, "A").exit(1).exit(2).exit(4).end();
    // Two shells (each placed with Enter), then New cancelled in the link menu.
    open(b, link(kDosShell, "key Enter\n") + link(kDosShell, "key Enter\n") + "key Esc\n");
    designer::state().selected_control_number = 2;
    designer::resolve_selection();
    designer::control_new();
    // The new 3 stands last: controls are added at the end of the list whatever their number.
    EXPECT_EQ(numbers(), (std::vector<int16_t>{1, 2, 4, 3}));
    designer::control_new();
    EXPECT_EQ(numbers(), (std::vector<int16_t>{1, 2, 4, 3, 5}));
    EXPECT_EQ(designer::state().selected_control_text, "Dos Shell");

    // New left the selection on the control it made, so 2 is selected again to give the cancelled
    // New an earlier selection to return to.
    designer::state().selected_control_number = 2;
    designer::resolve_selection();
    designer::control_new();
    EXPECT_EQ(numbers(), (std::vector<int16_t>{1, 2, 4, 3, 5})) << "the unlinked control is gone";
    EXPECT_EQ(designer::state().selected_control_number, 2) << "the earlier control again";
    EXPECT_EQ(designer::state().selected_control_text, "Program Exit");
}

// The rule works both ways: a slide with a timed control takes no other, and a slide with any
// control takes no timed one.
TEST_F(Commands, TimedControlsMustBeAloneOnTheirSlideWhenNewMakesThem) {
    struct Case {
        const char* name;
        LvpBytes bytes;
        std::string script;
        // Null means that the control is accepted, and the loop then checks the control itself
        // instead of a box.
        const char* message;
        std::vector<int16_t> after;
    };
    LvpBytes timed_only = LvpBytes::plain(1);
    timed_only.slide(1, "A").timed_jump(1, 1, 91).end();
    LvpBytes with_one = LvpBytes::plain(1);
    with_one.slide(1, "A").exit(1).end();
    LvpBytes empty = LvpBytes::plain(1);
    empty.slide(1, "A").end();
    // The first script has no menu keys, so its refusal must come before the link menu. In the
    // second the kind is known only after the link, so a control already made has to be taken out
    // again, which leaves just number 1.
    const Case cases[] = {
        {"refused before the link menu",
         timed_only,
         "snap said\nkey Enter\n",
         "Slide already has timed control!!",
         {1}},
        // The delay, the slide (Enter on the first) and the positioning all come first.
        {"refused after the link",
         with_one,
         link(kTimedLink, "text 5\nkey Enter\nkey Enter\nkey Enter\nsnap said\nkey Enter\n"),
         "Slide already has other controls!!",
         {1}},
        {"alone it is kept",
         empty,
         link(kTimedLink, "text 2.5\nkey Enter\nkey Enter\nkey Enter\n"),
         nullptr,
         {1}},
    };
    // Each pass writes SHOW.LVP anew and resets the designer through open(), so nothing made in
    // one case counts in the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.bytes, c.script);
        designer::control_new();
        if (c.message) {
            EXPECT_TRUE(lines_hold(rows("said"), c.message));
        }
        EXPECT_EQ(numbers(), c.after);
        if (!c.message) {
            // The slide began empty, so the head of the list is the new control. Its delay is 2.5
            // * 18.2 = 45.5, cut to 45, and its target is the only slide there is.
            const core::Control* kept = designer::state().presentation.slides->controls;
            EXPECT_TRUE(core::is_kind(*kept, core::ControlKind::TimedJump));
            EXPECT_EQ(kept->delay, 45);
            EXPECT_EQ(kept->target, 1);
        }
    }
}

TEST_F(Commands, LinkOnAnExistingControlMayMakeItTimedAndKeepsACommandWhenTheListIsCancelled) {
    LvpBytes b = LvpBytes::plain(1);
    // Control 2 makes this a slide where New would refuse a timed control, so the second Link
    // shows that the rule is not applied to a control that already exists.
    b.slide(1, "A").command(1, "DIR", false).exit(2).end();
    // Link to Another Slide, the slide list cancelled, the positioning opened all the same.
    open(b, "key Enter\nkey Esc\nsnap placed\nkey Enter\n" +
                link(kTimedLink, "text 1\nkey Enter\nkey Enter\nkey Enter\n"));
    designer::state().selected_control_number = 1;
    designer::resolve_selection();
    designer::control_link();
    // The pointer is used again after the second Link, which is right because Link changes the
    // control in place and does not replace it.
    const core::Control* c = designer::state().presentation.slides->controls;
    EXPECT_TRUE(core::is_kind(*c, core::ControlKind::ExternalCommand));
    ASSERT_NE(c->command, nullptr);
    EXPECT_STREQ(c->command, "DIR");
    EXPECT_TRUE(std::filesystem::exists(folder.file("placed.png"))) << "positioned anyway";
    designer::control_link();
    EXPECT_TRUE(core::is_kind(*c, core::ControlKind::TimedJump)) << "Link tests no rule";
    EXPECT_EQ(c->command, nullptr) << "its command text released";
    // One second is 18.2 ticks, cut to 18.
    EXPECT_EQ(c->delay, 18);
}

TEST_F(Commands, SlidesAreNumberedFromTheLowestFreeAndDeletesAskOnlyForOtherSlidesJumps) {
    LvpBytes b = LvpBytes::plain(1);
    // Slide 1 jumps to slide 3 and slide 2 jumps to itself, which gives one target of each sort:
    // one that another slide needs and one that only its own control names.
    b.slide(1, "A").jump(1, 3).slide(2, "A").jump(1, 2).slide(3, "A").end();
    open(b, "snap asked\nkey Down\nkey Enter\nsnap nothing\nkey End\nkey Enter\n");
    // Slide 2 is targeted only by its own control: deleted without a question.
    designer::state().selected_slide_number = 2;
    // The deleted slide may have been the selected one, so each delete here starts with a
    // selection made afresh.
    designer::resolve_selection();
    designer::slide_delete();
    EXPECT_EQ(designer::free_slide_number(designer::state().presentation), 2);
    // Slide 3 is jumped to from slide 1: asked, and No keeps it.
    designer::state().selected_slide_number = 3;
    designer::resolve_selection();
    designer::slide_delete();
    EXPECT_TRUE(lines_hold(rows("asked"), "Slide is jumped to.  Delete anyway [Y/N]?"));
    // Guards the reads of next below: had the answer No been ignored, slide 1 would stand alone.
    ASSERT_NE(designer::state().presentation.slides->next, nullptr);
    EXPECT_EQ(designer::state().presentation.slides->next->number, 3);
    // This snapshot is taken at the next wait after the answered question. Had the first delete
    // asked, it would have used up "asked" and the No, and the second question would show up here
    // instead of the chooser.
    EXPECT_FALSE(lines_hold(rows("nothing"), "jumped to")) << "the first delete asked nothing";
    // The chooser from the presentation's folder: A.SLD is stored by its base name.
    designer::slide_new();
    // The list now runs 1, 3, 2: the new slide takes the free number but goes to the end, so it is
    // the third node.
    const core::Slide* added = designer::state().presentation.slides->next->next;
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->number, 2);
    EXPECT_STREQ(added->file_name, "A");
}

TEST_F(Commands, AListOfTwelveControlsPagesWithItsIndicator) {
    LvpBytes b = LvpBytes::plain(1);
    b.slide(1, "A");
    // Each command is 75 characters long, "ECHO " and 70 x's, so its description cannot fit in an
    // item of the list.
    for (int16_t n = 1; n <= 12; ++n)
        b.command(n, "ECHO " + std::string(70, 'x'), true);
    b.end();
    // End moves to the last control, which is on the second page, and Enter chooses it; hence the
    // 12 returned.
    open(b, "snap first\nkey End\nsnap second\nkey Enter\n");
    char text[designer::kControlTextSize];
    EXPECT_EQ(designer::select_control(designer::listed_slides(),
                                       *designer::state().presentation.slides, text),
              12);
    std::vector<std::string> first = rows("first"), second = rows("second");
    // Stops the test before rows 5 and 17 are indexed if the snapshot is missing or short.
    ASSERT_EQ(first.size(), 25u);
    EXPECT_NE(first[5].find("Select Control..."), std::string::npos);
    EXPECT_NE(first[17].find("PgDn"), std::string::npos) << first[17];
    EXPECT_NE(second[17].find("PgUp"), std::string::npos) << second[17];
    // A long description is cut to the 49 characters of an item, a blank first.
    EXPECT_EQ(std::string(text).size(), 49u);
    // The blank and "External Command: " make 19 characters, so the twentieth is the E that begins
    // ECHO.
    EXPECT_EQ(std::string(text).substr(0, 20), " External Command: E");
}

// At the most a file counts, New says why and leaves the presentation, the selection and the
// modified mark as they were; the Save that follows writes a file every program reads.
TEST_F(Commands, NewAtTheLimitIsRefusedAndTheSavedShowStaysReadable) {
    struct Case {
        const char* name;
        bool slides; // else controls, all on the first slide
        // A plain function pointer lets both New commands go through the same checks.
        void (*command)();
        const char* message;
    };
    const Case cases[] = {
        {"slides", true, designer::slide_new,
         "Too many slides: a presentation holds at most 32,767."},
        {"controls", false, designer::control_new,
         "Too many controls: a slide holds at most 32,767."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LvpBytes b = LvpBytes::plain(1);
        b.slide(1, "A").exit(1);
        // Number 1 exists already, so the loop brings the chosen list to 32767 and leaves the
        // other at one. That is the largest int16_t, so the casts lose nothing, but one more would
        // not fit.
        for (int n = 2; n <= 32767; ++n)
            c.slides ? b.slide(static_cast<int16_t>(n), "A") : b.exit(static_cast<int16_t>(n));
        b.end();
        // The box, then the file chooser that must not open (Enter would take A.SLD).
        open(b, "snap said\nkey Enter\nkey Enter\n");
        // The reference is still used after reset_state() below, so it relies on state() giving
        // the same object throughout.
        designer::DesignerState& s = designer::state();
        const int16_t count = s.slide_count, selected = s.selected_slide_number;
        c.command();
        EXPECT_TRUE(lines_hold(rows("said"), c.message));
        EXPECT_EQ(s.slide_count, count);
        EXPECT_EQ(s.selected_slide_number, selected);
        EXPECT_EQ(s.selected_control_number, -1);
        EXPECT_FALSE(s.modified) << "nothing changed";
        // The nodes are counted by walking the lists, so one added without being entered in
        // slide_count would still be found.
        int slides = 0, controls = 0;
        for (const core::Slide* sl = s.presentation.slides; sl; sl = sl->next) {
            ++slides;
            EXPECT_GT(sl->number, 0);
            for (const core::Control* k = sl->controls; k; k = k->next)
                ++controls;
        }
        EXPECT_EQ(slides, c.slides ? 32767 : 1);
        EXPECT_EQ(controls, c.slides ? 1 : 32767);

        designer::file_save();
        EXPECT_FALSE(s.modified);
        // Both cases share a folder, so the first one's packed file is removed before lumicomp is
        // given that name again.
        std::filesystem::remove(folder.file("PACKED.LVP"));
        RunOptions here;
        here.cwd = folder.path();
        // These let the programs run without a display or real waiting; the clicks in click.txt
        // are the input for a program that waits for some.
        here.env = {"LUMIVOX_DISPLAY=headless", "LUMIVOX_CLOCK=virtual", "LUMIVOX_INPUT=click.txt"};
        std::ofstream(folder.file("click.txt")) << "click 1 1\nclick 1 1\n";
        for (const char* reader : {"lumidump", "lumicheck", "lumishow", "lumicomp"}) {
            SCOPED_TRACE(reader);
            std::vector<std::string> args = {"SHOW"};
            if (std::string(reader) == "lumicomp") args.push_back("PACKED");
            RunResult r = run(program(reader), args, here);
            // lumicheck finds the unreachable slides and the covered areas (1), but reads it.
            EXPECT_LE(r.status, std::string(reader) == "lumicheck" ? 1 : 0) << r.out.substr(0, 400);
            EXPECT_EQ(r.out.find("Too many"), std::string::npos);
        }
        designer::reset_state();
        designer::open_presentation(folder.file("SHOW"));
        EXPECT_EQ(s.slide_count, c.slides ? 32767 : 1) << "the designer reads it again";
    }
}

// A slide below the presentation's folder is stored by its path from there with DOS separators,
// however the presentation was named, so that the folder can move with its slides.
TEST_F(Commands, ASlideBelowThePresentationIsStoredByItsPathFromThere) {
    // Two folders of the same name, one beside each presentation, with differently named slides:
    // the stored name shows which of them was used.
    std::filesystem::create_directories(folder.file("slides"));
    std::filesystem::create_directories(folder.file("sub/slides"));
    tools::SldBytes s;
    s.header(639, 479).end().write(folder.file("slides/B.SLD"));
    s.write(folder.file("sub/slides/C.SLD"));
    LvpBytes::plain(1).slide(1, "A").end().write(folder.file("sub/SHOW.LVP"));
    struct Case {
        const char* name;
        std::string presentation;
        const char* chooser; // from the current folder: ..\, .\, slides\, sub\, A.SLD
        const char* stored;
    };
    const Case cases[] = {
        {"in its folder: the name alone", folder.file("SHOW"), "key End\nkey Enter\n", "A"},
        {"below it", folder.file("SHOW"),
         "key Home\nkey Right\nkey Right\nkey Enter\nkey End\nkey Enter\n", "slides\\B"},
        {"a presentation named from the current folder", "SHOW",
         "key Home\nkey Right\nkey Right\nkey Enter\nkey End\nkey Enter\n", "slides\\B"},
        {"a presentation in a subfolder, named with a backslash", "sub\\SHOW",
         "key Home\nkey Right\nkey Right\nkey Right\nkey Enter\n"
         "key Home\nkey Right\nkey Right\nkey Enter\nkey End\nkey Enter\n",
         "slides\\C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This sets up the files, the script and the screen; the presentation it opens is then
        // dropped for the one named by the case, which may be relative.
        open(LvpBytes::plain(1).slide(1, "A").end(), c.chooser);
        designer::reset_state();
        designer::open_presentation(c.presentation);
        // An open that failed leaves no slides, and next could not be read below.
        ASSERT_NE(designer::state().presentation.slides, nullptr);
        designer::slide_new();
        const core::Slide* added = designer::state().presentation.slides->next;
        ASSERT_NE(added, nullptr);
        EXPECT_STREQ(added->file_name, c.stored);
        // The text kit is ended here because the next pass starts it again; if an ASSERT leaves
        // early, TearDown does both instead.
        designer::reset_state();
        ui::text_kit_end();
    }
}
