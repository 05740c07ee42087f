// The designer's boxes, the help-category stack and the colour settings record.
#include <filesystem>

#include "designer/help/help_categories.h"
#include "designer/settings_record.h"
#include "designer/widgets/boxes.h"
#include "tests/support/headless_text.h"
#include "tests/support/lvp_bytes.h"
#include "tests/support/temp_folder.h"

using namespace testing_support;
namespace ui = platform::textui;

// Each error_box call uses up two script keys: F10, after which captured() holds the screen with
// the box on it, and a letter that closes the box.
TEST(Boxes, ErrorBoxLayoutColoursAndHelpText) {
    designer::set_help_defined(true);
    uint8_t red = designer::attribute(designer::colour_settings().error_text);
    HeadlessText t("key F10\nkey x\nkey F10\nkey y\n");
    // Compared with the screen after the box has closed, this copy proves that the box puts back
    // the cells it covered.
    ui::CellScreen before = ui::screen();
    designer::error_box("Can't find file: X.LVP", 41);
    // The slices count columns with both ends included, so these two corners fix the box at rows 7
    // to 13, columns 1 to 78.
    EXPECT_EQ(slice(captured(), 7, 1, 2), "┌─");
    EXPECT_EQ(slice(captured(), 13, 77, 78), "─┘");
    EXPECT_NE(HeadlessText::row(7).find(" Uh oh... "), std::string::npos);
    // Rules out a message set against the left edge of the box; the next check finds it further
    // along the same row.
    EXPECT_EQ(HeadlessText::row(9).substr(0, 40).find("Can't find"), std::string::npos);
    EXPECT_NE(HeadlessText::row(9).find("Can't find file: X.LVP"), std::string::npos);
    EXPECT_NE(HeadlessText::row(11).find(">>> Press any key to continue (or F1 for more info) <<<"),
              std::string::npos);
    EXPECT_EQ(captured().at(7, 1).attribute, red);
    EXPECT_EQ(captured().at(10, 40).attribute, red);
    EXPECT_TRUE(ui::screen().cells == before.cells);
    EXPECT_EQ(designer::help_category(), 0) << "the box's category is popped again";

    // Help is still defined here, so it is the category 0 alone that drops the F1 hint from the
    // prompt.
    designer::error_box("Plain", 0);
    EXPECT_NE(HeadlessText::row(11).find(">>> Press any key to continue <<<"), std::string::npos);
    designer::set_help_defined(false);
}

TEST(Boxes, YesNoAnswers) {
    struct Case {
        const char* keys;
        bool yes;
    };
    // The bar starts on Yes: Enter alone accepts, while Down and then Enter refuses.
    const Case cases[] = {{"key Enter\n", true},
                          {"key Esc\n", false},
                          {"key Down\nkey Enter\n", false},
                          // A letter answers at once, in either case, wherever the bar is.
                          {"text n\n", false},
                          {"text Y\n", true},
                          {"key Down\ntext y\n", true},
                          {"text N\n", false},
                          // A letter that begins no answer leaves the question waiting.
                          {"text x\nkey Enter\n", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        HeadlessText t(c.keys);
        EXPECT_EQ(designer::ask_yes_no("Really quit [Y/N]?", 45), c.yes);
    }
    // In the coordinates of the slices below, column 66 of row 19 lies on Yes, so the answer comes
    // from the button and not from what is under the pointer.
    HeadlessText mouse("rclick 66 19\n", true);
    EXPECT_FALSE(designer::ask_yes_no("Really quit [Y/N]?", 45)) << "the right button is Esc";
    HeadlessText picture("key F10\nkey Enter\n");
    EXPECT_TRUE(designer::ask_yes_no("Save Changes [Y/N]?", 50));
    EXPECT_EQ(slice(captured(), 19, 9, 34), "│   Save Changes [Y/N]?   ");
    EXPECT_EQ(slice(captured(), 19, 65, 69), "│Yes│");
}

TEST(Boxes, TextEntry) {
    char buffer[80];
    struct Case {
        std::string keys;
        bool result;
        std::string text;
    };
    // One space after the word text is the script's separator, so four spaces type three, and
    // blanks count as an entry while nothing typed does not. Backspace on an empty line is
    // harmless. Of 100 letters 79 stay, since the 80-byte buffer needs its last byte for the
    // terminating zero.
    const std::vector<Case> cases = {
        // Typed text keeps its case: commands and names reach the host as they were typed.
        {"text date; echo The club meets at ten\nkey Enter\n", true,
         "date; echo The club meets at ten"},
        {"text dir /w\nkey Enter\n", true, "dir /w"},
        {"text    \nkey Enter\n", true, "   "},
        {"key Enter\n", false, ""},
        {"text abc\nkey Esc\n", false, ""},
        {"key Backspace\ntext ab\nkey Backspace\ntext c\nkey Enter\n", true, "ac"},
        {"text " + std::string(100, 'q') + "\nkey Enter\n", true, std::string(79, 'q')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys.substr(0, 30));
        HeadlessText t(c.keys);
        EXPECT_EQ(designer::ask_text("External Command: ", buffer, sizeof buffer, 46), c.result);
        // The buffer is shared by all cases, so its text is compared only when the entry was
        // accepted.
        if (c.result) {
            EXPECT_EQ(std::string(buffer), c.text);
        }
    }
    HeadlessText shown("text ls\nkey F10\nkey Enter\n");
    designer::ask_text("File Name? ", buffer, sizeof buffer, 48);
    EXPECT_EQ(slice(captured(), 21, 9, 22), "│File Name? ls");
}

TEST(Boxes, OverwriteAsksOnlyForExistingFiles) {
    TempFolder folder;
    {
        HeadlessText t("");
        EXPECT_TRUE(designer::confirm_overwrite("NEW.LVP")) << "no question, no script needed";
    }
    std::string deep = "a/very/long/path/to/some/folder";
    std::filesystem::create_directories(deep);
    write_bytes(deep + "/SHOW.LVP", {1});
    HeadlessText t("key F10\nkey Down\nkey Enter\n");
    // The answer list lies over the right end of the question.
    EXPECT_FALSE(designer::confirm_overwrite((deep + "/SHOW.LVP").c_str()));
    EXPECT_NE(
        HeadlessText::row(19).find("OK to overwrite file: \\...\\some\\folder\\SHOW.LVP [Y/N"),
        std::string::npos)
        << HeadlessText::row(19);
}

TEST(HelpCategories, StackOfTwentyAndTheUndefinedState) {
    designer::set_help_defined(false);
    designer::push_help_category(5);
    designer::set_help_category(9);
    EXPECT_EQ(designer::help_category(), 0) << "nothing changes before help is defined";
    designer::set_help_defined(true);
    designer::set_help_category(1);
    // Each push saves the current category before replacing it: the stack ends up holding 1 and
    // 100 to 118, with 119 current.
    for (int i = 0; i < 20; ++i)
        designer::push_help_category(static_cast<int16_t>(100 + i));
    EXPECT_EQ(designer::help_category(), 119);
    designer::push_help_category(500);
    EXPECT_EQ(designer::help_category(), 119) << "the 21st push changes nothing";
    // The refused push must not be counted either, or this pop would leave 119 current instead of
    // going back to 118.
    designer::pop_help_category();
    EXPECT_EQ(designer::help_category(), 118)
        << "the matching pop restores what was current before the 20th push";
    // With the pop above this makes twenty, which empties the stack and brings back the 1 set
    // before the pushes.
    for (int i = 0; i < 19; ++i)
        designer::pop_help_category();
    EXPECT_EQ(designer::help_category(), 1);
    designer::pop_help_category();
    EXPECT_EQ(designer::help_category(), 1) << "a pop on an empty stack changes nothing";
    // The help state outlives a test, so it is switched off again for those that run later.
    designer::set_help_defined(false);
}

TEST(SettingsRecord, FreshValuesAndTheirPlaceInTheRecord) {
    designer::ColourSettings c = designer::colour_settings();
    EXPECT_EQ(c.normal_text, 0x0002);
    EXPECT_EQ(c.bold_text, 0x000A);
    EXPECT_EQ(c.menu_graphics, 0x0001);
    EXPECT_EQ(c.highlight, 0x0030);
    EXPECT_EQ(c.error_text, 0x0004);
    EXPECT_EQ(c.unselectable, 0x0008);
    // The pointer is taken before the colours change and read afterwards, so the check of byte 18
    // also shows that the change reaches the record itself and not a copy.
    const uint8_t* r = designer::settings_record();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r)), "SelfMod");
    EXPECT_EQ(designer::settings_marker_position(), 0);
    designer::ColourSettings changed = c;
    changed.highlight = 0x0047;
    designer::set_colour_settings(changed);
    EXPECT_EQ(r[18], 0x47);
    EXPECT_EQ(designer::colour_settings().highlight, 0x0047);
    // Puts the fresh colours back; this test expects to find them when it starts, and the error
    // box test reads its red from the same settings.
    designer::set_colour_settings(c);
}
