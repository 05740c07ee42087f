// The menu engine: the bar, pull-downs, keys, letters, disabled items, behaviours and the mouse.
#include "platform/textui/menu.h"
#include "tests/support/headless_text.h"

using namespace testing_support;
namespace ui = platform::textui;

namespace {

// The item lambdas append a name here as they run, and the tests compare the whole list, so a
// command that runs twice or in the wrong order fails as well. It outlives a test, so it has to be
// emptied before a menu whose commands are checked.
std::vector<std::string> g_ran;
std::vector<int16_t> g_help;

// Row and column count from the inside of the frame: row 0, column 1 in a pull-down whose corner
// is (4, 9) lands on screen row 4+1+0 = 5, column 9+1+1 = 11. Fields not passed here, such as
// enabled and returns_after, keep the defaults of MenuItem.
ui::MenuItem item(const std::string& text, char quick, int id, int16_t help, int row, int column,
                  ui::MenuRoutine command = nullptr) {
    ui::MenuItem m;
    m.text = text;
    m.quick = quick;
    m.id = id;
    m.help = help;
    m.row = row;
    m.column = column;
    m.command = command;
    return m;
}

// The designer's bar, with commands that record what ran.
ui::MenuTree designer_like_tree() {
    ui::MenuTree tree;
    tree.top = 1;
    tree.left = 8;
    tree.bottom = 3;
    tree.right = 72;
    tree.title = " Lumivox Presentation Designer ";
    tree.colours = {0x01, 0x02, 0x0A, 0x30, 0x08};
    tree.help = [](int16_t c) { g_help.push_back(c); };

    ui::BarTitle file;
    file.item = item("File    ", 'F', 1, 1, 0, 1);
    file.has_pull_down = true;
    // The first four numbers are top, left, bottom and right with the frame counted in, so rows 4
    // to 11 leave rows 5 to 10 for the six items.
    file.pull_down = {4, 9, 11, 22, {}, 0, false};
    file.pull_down.items = {
        item("New...    ", 'N', 2, 5, 0, 1, [] { g_ran.push_back("new"); }),
        item("Open...   ", 'O', 3, 3, 1, 1, [] { g_ran.push_back("open"); }),
        item("Close     ", 'C', 4, 4, 2, 1, [] { g_ran.push_back("close"); }),
        item("Save      ", 'S', 5, 6, 3, 1, [] { g_ran.push_back("save"); }),
        item("Save As...", 'A', 6, 7, 4, 1, [] { g_ran.push_back("saveas"); }),
        item("Test      ", 'T', 7, 40, 5, 1, [] { g_ran.push_back("test"); }),
    };
    ui::BarTitle control;
    control.item = item("Control ", 'C', 15, 1, 0, 21);
    control.has_pull_down = true;
    control.pull_down = {4, 29, 10, 41, {}, 0, false};
    control.pull_down.items = {
        item("Select...", 'S', 16, 15, 0, 1, [] { g_ran.push_back("select"); })};
    // Select... leaves its pull-down open after running, so its script needs two Esc keys: one for
    // the pull-down and one for the bar.
    control.pull_down.items[0].behaviour = ui::ItemBehaviour::RunsWithPullDownOpen;
    ui::BarTitle settings;
    settings.item = item("Settings", 't', 21, 1, 0, 41);
    settings.has_pull_down = true;
    // With the last flag true, a command run from this pull-down ends the menu: Adjust Colors...
    // gives result 0 with no Esc in the script.
    settings.pull_down = {4, 49, 7, 68, {}, 0, true};
    settings.pull_down.items = {
        item("Adjust Colors...", 'C', 23, 21, 0, 1, [] { g_ran.push_back("colours"); })};
    ui::BarTitle quit;
    quit.item = item("Quit    ", 'Q', 8, 1, 0, 51, [] { g_ran.push_back("quit"); });
    quit.item.returns_after = true;
    tree.titles = {file, control, settings, quit};
    return tree;
}

// t must exist before run_menu, which takes its keys from the script, and it is gone when this
// returns. Callers therefore look at the result, the two lists and error_code().
int run(const std::string& script, bool mouse = false) {
    g_ran.clear();
    g_help.clear();
    HeadlessText t(script, mouse);
    ui::MenuTree tree = designer_like_tree();
    int r = ui::run_menu(tree);
    return r;
}

} // namespace

TEST(Menu, KeysAndLettersRunTheRightCommands) {
    struct Case {
        const char* keys;
        std::vector<std::string> ran;
        int result;
    };
    // Letters match in either case, and both the bar and a pull-down wrap: Up from New reaches
    // Test, Left from File reaches Quit.
    const std::vector<Case> cases = {
        {"key Enter\nkey Enter\nkey Esc\nkey Esc\n", {"new"}, -1},
        {"key Down\nkey Down\nkey Enter\nkey Esc\n", {"open"}, -1},
        {"key Enter\nkey End\nkey Enter\nkey Esc\n", {"test"}, -1},
        {"key Enter\nkey End\nkey Home\nkey Enter\nkey Esc\n", {"new"}, -1},
        {"key Enter\ntext s\ntext a\nkey Esc\n", {"save"}, -1}, // back at the bar: no title has A
        {"key Enter\nkey Up\nkey Enter\nkey Esc\n", {"test"}, -1},
        {"key Left\nkey Enter\n", {"quit"}, 0},
        {"text q\n", {"quit"}, 0},
        {"text T\nkey Enter\n", {"colours"}, 0},
        {"key Right\nkey Enter\nkey Enter\nkey Esc\nkey Esc\n", {"select"}, -1},
        {"key Enter\nkey Right\nkey Left\nkey Enter\nkey Esc\nkey Esc\n", {"new"}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        EXPECT_EQ(run(c.keys), c.result);
        EXPECT_EQ(g_ran, c.ran);
        if (c.result < 0) {
            EXPECT_EQ(ui::error_code(), ui::kErrorEscape);
        }
    }
}

TEST(Menu, DisabledItemsAreSkippedAndRedrawnAtOnce) {
    g_ran.clear();
    HeadlessText t("key Enter\nkey F10\nkey Down\nkey Enter\nkey Esc\nkey Esc\n");
    ui::MenuTree tree = designer_like_tree();
    tree.titles[0].pull_down.items[0].command = [] {
        g_ran.push_back("new");
        ui::enable_menu_item(3, false);
    };
    // Down from New at row 0 passes Open... and stops on Close at row 2, which Enter then runs.
    tree.titles[0].pull_down.items[1].enabled = false;
    ui::run_menu(tree);
    // F10 took a picture with the pull-down open: "Open...   " is wholly unselectable.
    EXPECT_EQ(captured().at(6, 11).attribute, 0x08);
    // Column 11 holds the quick letter O and column 16 a dot; a disabled item loses the quick
    // letter's own colour too.
    EXPECT_EQ(captured().at(6, 16).attribute, 0x08);
    EXPECT_EQ(captured().at(5, 11).attribute, 0x30) << "the bar on New";
    EXPECT_EQ(g_ran, std::vector<std::string>{"close"}) << "Down skipped the disabled item";
}

TEST(Menu, BarLayoutTitleAndQuickLetters) {
    HeadlessText t("key F10\nkey Esc\n");
    ui::MenuTree tree = designer_like_tree();
    g_help.clear();
    ui::run_menu(tree);
    EXPECT_EQ(slice(captured(), 1, 8, 10), "╔══");
    EXPECT_NE(HeadlessText::row(1).find(" Lumivox Presentation Designer "), std::string::npos);
    EXPECT_EQ(slice(captured(), 2, 10, 20), " File      ");
    EXPECT_EQ(captured().at(2, 10).attribute, 0x30) << "the bar starts on File";
    EXPECT_EQ(captured().at(2, 20).attribute, 0x02);
    // Control stands at column 21, so its field starts at 8+1+21 = 30 with a blank and the C falls
    // on 31.
    EXPECT_EQ(captured().at(2, 31).attribute, 0x0A) << "the C of Control is its quick letter";
    EXPECT_EQ(captured().at(2, 53).attribute, 0x0A) << "the t of Settings";
    EXPECT_EQ(captured().at(2, 52).attribute, 0x02);
    EXPECT_EQ(g_help.front(), 1) << "the bar title's help category is current";
}

TEST(Menu, MouseChoosesAndTheRightButtonIsEsc) {
    // File's field covers columns 10-19 of row 2; New is at row 5 from column 11.
    EXPECT_EQ(run("click 12 2\nclick 12 5\nrclick 0 0\n", true), -1);
    EXPECT_EQ(g_ran, std::vector<std::string>{"new"});
    // Quit's field starts at column 8+1+51 = 60, so 62 lies in it.
    EXPECT_EQ(run("click 62 2\n", true), 0) << "Quit on the bar";
    EXPECT_EQ(g_ran, std::vector<std::string>{"quit"});
}
