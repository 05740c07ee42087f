// The help window on the headless host: pages and their footers, cross-references, the
// messages for what is missing, and F1 doing nothing inside help.
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "designer/help/help_categories.h"
#include "designer/help/help_window.h"
#include "platform/backends/headless_host.h"
#include "platform/bios/bios_keys.h"
#include "platform/textui/text_keys.h"
#include "platform/textui/text_kit.h"
#include "platform/textui/windows.h"
#include "tests/support/lvp_bytes.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_snapshot.h"

using namespace testing_support;
namespace ui = platform::textui;

namespace {

// Three categories: one of three pages, one with a doubled caret and a reference, the opening.
const char* const kSource = "@category 1 Paging\n"
                            "first page\n@page\nsecond page\n@page\nthird page\n"
                            "@category 2 Carets\n"
                            "a ^^ caret and ^Paging^ here\n"
                            "@category 35 Welcome\n"
                            "hello\n^Start Lumivox^\n"
                            "@category 3 Linked\n"
                            "see ^Paging^ first\n@page\nthe second page\n";

// Each test gets a fresh folder with a TEST.HLP made by the real builder from kSource. A test then
// calls show, which plays a key script through the help window, and reads the snapshots that the
// script took from text files in the same folder.
class HelpWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        std::ofstream("help.txt") << kSource;
        ASSERT_EQ(run(program("lumihelp"), {"help.txt", "TEST.HLP"}).status, 0);
        setenv("LUMIVOX_SNAPSHOTS", folder.path().c_str(), 1);
    }
    // The help definition, the text kit and the environment variable belong to the whole process,
    // so they are undone here before the next test.
    void TearDown() override {
        designer::define_help(nullptr, 0, 0, 0, 0, 0, nullptr);
        ui::text_kit_end();
        unsetenv("LUMIVOX_SNAPSHOTS");
    }

    // Runs help on a category under a script of keys and snapshots.
    void show(int16_t category, const std::string& script, const char* file = "TEST.HLP") {
        platform::backends::install_headless_host(script);
        // A test may call show more than once, so keys still pushed and windows still open from
        // the call before are cleared first. Otherwise they could mix with the new script and
        // screen.
        ui::drop_pushed_keys();
        ASSERT_TRUE(ui::text_kit_init());
        while (ui::active_window() != -1)
            ui::close_window();
        ui::clear_screen(0x07);
        ASSERT_TRUE(designer::define_help(folder.file(file).c_str(), platform::bios::kF1, 0x1F,
                                          0x17, 0x1E, 0x70, nullptr));
        // The window covers all 25 rows and 80 columns, which is why the tests look for the title
        // in row 0 and the footers in row 24.
        ASSERT_TRUE(designer::set_help_window(0, 0, 24, 79, ui::Border::Single, true));
        designer::set_help_category(category);
        designer::show_help();
    }

    std::vector<std::string> rows(const std::string& name) {
        return file_lines(folder.file(name + ".txt"));
    }
    bool shows(const std::string& name, const std::string& text) {
        return lines_hold(rows(name), text);
    }

    TempFolder folder;
};

} // namespace

TEST_F(HelpWindow, PagesTurnWithTheirFooters) {
    show(1, "snap p1\nkey PgDn\nsnap p2\nkey PgDn\nsnap p3\nkey PgDn\nsnap p3again\n"
            "key PgUp\nsnap back\nkey F1\nsnap f1\nkey Esc\nsnap out\n");
    ASSERT_EQ(rows("p1").size(), 25u);
    EXPECT_TRUE(shows("p1", "first page"));
    // The spaces matter: " PgDn " does not match inside " PgUp/PgDn ", so this tells a first page
    // from a middle one.
    EXPECT_NE(rows("p1")[24].find(" PgDn "), std::string::npos) << rows("p1")[24];
    EXPECT_NE(rows("p1")[24].find(" ESC to Return to Lumivox "), std::string::npos);
    EXPECT_NE(rows("p1")[0].find(" Lumivox Help "), std::string::npos);
    EXPECT_TRUE(shows("p2", "second page"));
    EXPECT_NE(rows("p2")[24].find(" PgUp/PgDn "), std::string::npos);
    EXPECT_TRUE(shows("p3", "third page"));
    EXPECT_NE(rows("p3")[24].find(" PgUp "), std::string::npos);
    EXPECT_EQ(rows("p3again"), rows("p3")) << "PgDn on the last page changes nothing";
    EXPECT_TRUE(shows("back", "second page"));
    EXPECT_EQ(rows("f1"), rows("back")) << "F1 inside help does nothing";
    EXPECT_FALSE(shows("out", "Lumivox Help")) << "Esc leaves and the screen comes back";
}

TEST_F(HelpWindow, ACrossReferenceLeadsToTheFirstPageOfItsCategory) {
    show(2, "snap carets\nkey Enter\nsnap followed\nkey Esc\n");
    // The doubled caret shows as one, and the carets round Paging do not show.
    EXPECT_TRUE(shows("carets", "a ^ caret and Paging here"));
    EXPECT_TRUE(shows("followed", "first page"));
    // Paging has three pages, and a footer with PgDn alone is the sign of its first.
    EXPECT_NE(rows("followed")[24].find(" PgDn "), std::string::npos);
}

TEST_F(HelpWindow, TheOpeningPageHasNoEscapeNoteAndStartLumivoxLeavesIt) {
    // No category in kSource is called Start Lumivox, so Enter on it has to leave help rather than
    // look the name up.
    show(35, "snap opening\nkey Enter\nsnap left\n");
    EXPECT_TRUE(shows("opening", "hello"));
    EXPECT_EQ(rows("opening")[24].find("ESC to Return"), std::string::npos);
    EXPECT_FALSE(shows("left", "Lumivox Help"));
}

TEST_F(HelpWindow, WhatIsMissingIsSaid) {
    struct Case {
        const char* name;
        int16_t category;
        const char* file;
        const char* message;
    };
    // Category 0 stands for none being set, NONE.HLP is never written, and kSource has no category
    // 77.
    const Case cases[] = {
        {"no category", 0, "TEST.HLP", "No help category defined."},
        {"no help file", 1, "NONE.HLP", "Help file not found.  Help will not be available."},
        {"a number not in the index", 77, "TEST.HLP", "Help Key not found: 77"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(c.category, "snap said\nkey Esc\n", c.file);
        EXPECT_TRUE(shows("said", c.message));
        if (c.category == 0) {
            EXPECT_TRUE(shows("said", "Press a key to continue."));
        }
        // Help is undefined after each case, so the next one starts from its own file alone.
        designer::define_help(nullptr, 0, 0, 0, 0, 0, nullptr);
    }
    // A reference whose category has gone from the index: the message, then the page again.
    std::vector<uint8_t> bytes = read_bytes("TEST.HLP");
    std::string text(bytes.begin(), bytes.end());
    // The first Paging in the file is the name in the index, and the ^Paging^ in the text stays.
    // Gone!! is also six characters, so nothing after it moves and the offsets in the index still
    // hold.
    size_t at = text.find("Paging");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 6, "Gone!!");
    write_bytes("TEST.HLP", std::vector<uint8_t>(text.begin(), text.end()));
    // The first Esc dismisses the message and returns to the page, and the second leaves help.
    show(2, "key Enter\nsnap missing\nkey Esc\nsnap again\nkey Esc\n");
    EXPECT_TRUE(shows("missing", "Help Key not found: Paging"));
    EXPECT_TRUE(shows("again", "a ^ caret and"));
}

// The keys a page's reference menu gives back are read by the page itself, not by their own
// routines again: PgDn and PgUp turn the page, and only Esc leaves.
TEST_F(HelpWindow, PgDnAndPgUpTurnAPageThatHoldsAReference) {
    // Category 3 has its reference on the first page only, so PgDn is pressed while the reference
    // menu is up and PgUp on a page without one.
    show(3, "snap one\nkey PgDn\nsnap two\nkey PgUp\nsnap back\nkey Esc\nsnap left\n");
    EXPECT_TRUE(shows("one", "see Paging first"));
    EXPECT_NE(rows("one")[24].find(" PgDn "), std::string::npos);
    EXPECT_TRUE(shows("two", "the second page")) << "PgDn shows page 2";
    EXPECT_FALSE(shows("two", "see Paging first"));
    EXPECT_NE(rows("two")[24].find(" PgUp "), std::string::npos);
    EXPECT_TRUE(shows("back", "see Paging first")) << "PgUp returns";
    EXPECT_FALSE(shows("left", "Lumivox Help")) << "Esc leaves";
}
