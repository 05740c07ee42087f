// The pick list: layout, paging, keys, the page indicator, arrows, the mouse, the monochrome bar.
#include <set>

#include "designer/settings_record.h"
#include "designer/widgets/pick_list.h"
#include "tests/support/headless_text.h"

using namespace testing_support;
namespace ui = platform::textui;

namespace {

// Ten items of five letters, with a null pointer marking the end of the list. Four of them begin
// with B, at 1, 2, 5 and 9, and the typing cases below depend on those places, so reordering this
// list changes what they expect.
const char* const kFood[] = {"APPLE", "BACON", "BERRY", "CANDY", "DATES", "BEANS",
                             "FENNL", "GRAPE", "HONEY", "BASIL", nullptr};

// A 2-row list of three columns over the frame (0, 0)-(3, 30).
int16_t pick_food(const std::string& keys) {
    // The object has to stay in scope over the call, since it carries the keys. What the tests
    // read afterwards, error_code() and captured(), is read when it is already gone.
    HeadlessText t(keys);
    return designer::pick_list(0, 0, 3, 30, 0, 0x01, 0x02, 0x30, kFood, 0, nullptr);
}

std::vector<std::string> numbered(int n) {
    std::vector<std::string> items;
    // Adding 100 and dropping the first digit pads to two places: 7 gives "107", then "07". From
    // 100 on the texts repeat, as 100 gives "200" and "00", but the width stays at six.
    for (int i = 0; i < n; ++i)
        items.push_back("ITEM" + std::to_string(100 + i).substr(1));
    return items;
}

// The pointers lead into the strings of texts, so texts is filled before they are taken and must
// not grow or change afterwards. A copied Items would still point into the strings of the one it
// was copied from.
struct Items {
    explicit Items(int n) : texts(numbered(n)) {
        for (const std::string& s : texts)
            pointers.push_back(s.c_str());
        // The list gets no count, so this null entry is what ends it.
        pointers.push_back(nullptr);
    }
    std::vector<std::string> texts;
    std::vector<const char*> pointers;
};

// The slide list's frame.
int16_t pick_slide(const Items& items, const std::string& script, bool mouse = false,
                   int16_t initial = 0) {
    HeadlessText t(script, mouse);
    // Inside the frame are 11 rows of 51 columns. With six-letter items in six columns a page
    // holds 66 items.
    return designer::pick_list(5, 14, 17, 66, 0, 0x01, 0x02, 0x30, items.pointers.data(), initial,
                               nullptr);
}

} // namespace

TEST(PickList, KeysMoveTheBarAsTheTableSays) {
    struct Case {
        const char* keys;
        int16_t expected;
    };
    // The grid is 0-2, 3-5, 6-8 and 9, with two rows on show. Down from 6 lands on 9, straight
    // below, and a further Down stays there. PgDn moves two rows of three, so 0 becomes 6. Left
    // from 3 crosses the row end to 2. A typed letter goes to the next item that begins with it,
    // whatever its case, and wraps round: five times b visits 1, 2, 5, 9 and 1 again. A letter
    // that begins no item leaves the bar alone.
    const Case cases[] = {
        {"key Enter", 0},
        {"key End\nkey Enter", 9},
        {"key End\nkey Home\nkey Enter", 0},
        {"key Right\nkey Enter", 1},
        {"key Down\nkey Enter", 3},
        {"key Down\nkey Down\nkey Enter", 6},
        {"key Down\nkey Down\nkey Down\nkey Enter", 9},
        {"key Down\nkey Down\nkey Down\nkey Down\nkey Enter", 9},
        {"key Left\nkey Up\nkey Enter", 0},
        {"key PgDn\nkey Enter", 6},
        {"key PgDn\nkey PgUp\nkey Enter", 0},
        {"key Right\nkey Right\nkey Right\nkey Right\nkey Right\nkey Right\nkey Enter", 6},
        {"key Down\nkey Down\nkey Up\nkey Left\nkey Enter", 2},
        {"text b\nkey Enter", 1},
        {"text bb\nkey Enter", 2},
        {"text bbb\nkey Enter", 5},
        {"text bbbbb\nkey Enter", 1},
        {"key End\ntext a\nkey Enter", 0},
        {"text z\nkey Enter", 0},
        {"text G\nkey Enter", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // The scripts in the table lack their last line end, which is added here.
        EXPECT_EQ(pick_food(std::string(c.keys) + "\n"), c.expected);
        EXPECT_EQ(ui::error_code(), ui::kErrorNone);
    }
    EXPECT_EQ(pick_food("key Down\nkey Esc\n"), -1);
    EXPECT_EQ(ui::error_code(), ui::kErrorEscape);
}

TEST(PickList, LaysItemsOutInColumnsAndClosesCleanly) {
    Items items(30);
    // F10 is pressed while the list is open, because captured() is read after it has closed and
    // the screen is restored.
    HeadlessText t("key Right\nkey F10\nkey Enter\n");
    // This is a copy, so that the screen after the call can be compared cell by cell with the one
    // before it.
    ui::CellScreen before = ui::screen();
    EXPECT_EQ(
        designer::pick_list(5, 14, 17, 66, 0, 0x01, 0x02, 0x30, items.pointers.data(), 0, nullptr),
        1);
    // Width 6 in 51 columns: six columns, two blanks between, starting two in.
    EXPECT_EQ(slice(captured(), 6, 15, 31), "  ITEM00  ITEM01 ");
    // Item 24 is the first of the fifth row, 24 / 6 = 4, so it stands on screen row 6 + 4 = 10.
    // Columns repeat every eight cells from 17, which puts the next item at 25.
    EXPECT_EQ(slice(captured(), 10, 15, 25), "  ITEM24  I");
    EXPECT_EQ(captured().at(6, 17).attribute, 0x02);
    EXPECT_EQ(captured().at(6, 25).attribute, 0x30) << "the bar on item 1";
    EXPECT_EQ(slice(captured(), 17, 56, 64), "─────────") << "one page: frame only";
    EXPECT_TRUE(ui::screen().cells == before.cells);

    // Only three columns lie inside this frame, so "Yes" fills it without the two blank margin,
    // and "No" is padded to the same width.
    HeadlessText one("key F10\nkey Down\nkey Enter\n");
    const char* const yes_no[] = {"Yes", "No", nullptr};
    EXPECT_EQ(designer::pick_list(18, 65, 21, 69, 0, 0x01, 0x02, 0x30, yes_no, 0, nullptr), 1);
    EXPECT_EQ(slice(captured(), 19, 65, 69), "│Yes│");
    EXPECT_EQ(slice(captured(), 20, 65, 69), "│No │");
    EXPECT_EQ(slice(captured(), 21, 65, 69), "└───┘") << "no page indicator on a narrow frame";
}

TEST(PickList, PageIndicatorInItsFourStates) {
    struct Case {
        int items;
        const char* keys;
        const char* shown;
    };
    // A page holds 66 items, so 30 fit on one and 100 need two. With 200 one PgDn stops between
    // the first page and the last, and both words show.
    const Case cases[] = {
        {30, "", "─────────"},
        {100, "", "─────PgDn"},
        {100, "key PgDn\n", "PgUp─────"},
        {200, "key PgDn\n", "PgUp/PgDn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        Items items(c.items);
        pick_slide(items, std::string(c.keys) + "key F10\nkey Esc\n");
        EXPECT_EQ(slice(captured(), 17, 56, 64), c.shown);
    }
    // The captured screen is still that of the last case, whose text begins with PgUp at column
    // 56. A case added at the end must keep a word there.
    EXPECT_EQ(captured().at(17, 56).attribute,
              designer::attribute(designer::colour_settings().bold_text))
        << "the words in the bold colour";
}

TEST(PickList, InitialIndexAndTheLastPage) {
    Items items(100);
    // Item 80 lies beyond the first 66, so the list has to open on a later page.
    EXPECT_EQ(pick_slide(items, "key Enter\n", false, 80), 80);
    EXPECT_EQ(pick_slide(items, "key Enter\n", false, 500), 0)
        << "an index outside the list starts on 0";
    EXPECT_EQ(pick_slide(items, "key Enter\n", false, -3), 0);
    // 100 items in rows of six: the last page starts at 36; the bar on row 0 column 5 moves down
    // a page to 41 and End takes it to 99.
    EXPECT_EQ(
        pick_slide(items,
                   "key Right\nkey Right\nkey Right\nkey Right\nkey Right\nkey PgDn\nkey Enter\n"),
        41);
    EXPECT_EQ(pick_slide(items, "key End\nkey Enter\n"), 99);
}

TEST(PickList, TooWideItemsOpenNothing) {
    // The script is empty, so the call must return without waiting for a key.
    HeadlessText t("");
    const char* const wide[] = {"A VERY LONG ITEM THAT CANNOT FIT", nullptr};
    EXPECT_EQ(designer::pick_list(0, 0, 3, 10, 0, 1, 2, 3, wide, 0, nullptr), -1);
    EXPECT_EQ(ui::error_code(), ui::kErrorTooWide);
    // No window may be left open behind the refusal.
    EXPECT_EQ(ui::active_window(), -1);
}

TEST(PickList, MouseChoosesScrollsAndCancels) {
    // Item 8 is in the second row and third column: row 6 + 1 = 7, column 17 + 2 * 8 = 33. The
    // script gives the column before the row, while slice and at take the row first.
    Items items(100);
    // Item 8 stands at row 7, columns 33-38.
    EXPECT_EQ(pick_slide(items, "click 35 7\n", true), 8);
    EXPECT_EQ(pick_slide(items, "press 35 7\nrelease 3 3\nmove 3 3\nkey Enter\n", true), 0)
        << "a release outside the window does nothing";
    EXPECT_EQ(pick_slide(items, "rclick 35 7\n", true), -1);
    EXPECT_EQ(ui::error_code(), ui::kErrorEscape);
    // Holding the left button on the down arrow scrolls to the end and stops there; the current
    // item moves with the page (0 becomes 36) but the bar is not drawn until a key moves it.
    std::string hold = "press 66 16\n";
    // The last page starts six rows down, so ten moves with the button held are enough even at one
    // row each.
    for (int i = 0; i < 10; ++i)
        hold += "move 66 16\n";
    hold += "release 66 16\nmove 0 0\nkey F10\nkey Enter\n";
    EXPECT_EQ(pick_slide(items, hold, true), 36);
    EXPECT_EQ(slice(captured(), 6, 17, 22), "ITEM36");
    EXPECT_EQ(captured().at(6, 17).attribute, 0x02) << "no bar after the mouse scrolled";
    // The arrows stand in the right border, on the first and last rows inside the frame, 6 and 16.
    EXPECT_EQ(captured().at(16, 66).character, 0xB3) << "no down arrow at the end";
    EXPECT_EQ(captured().at(6, 66).character, 24) << "the up arrow";
    // The PgDn area of the bottom border pages down.
    EXPECT_EQ(
        pick_slide(items, "press 62 17\nmove 62 17\nrelease 62 17\nmove 0 0\nkey Enter\n", true),
        36);
}

TEST(PickList, MonochromeBarIsTheNormalColourTurnedAround) {
    // This setting is shared by the whole program, so it is put back before the check and later
    // tests see colour again.
    ui::set_monochrome(true);
    Items items(3);
    HeadlessText t("key F10\nkey Enter\n");
    // 0x8A is 1000 1010. Exchanging 010 with 000 and keeping bits 3 and 7 gives 1010 1000, or
    // 0xA8. The bar colour 0x30 passed here plays no part.
    designer::pick_list(5, 14, 17, 66, 0, 0x01, 0x8A, 0x30, items.pointers.data(), 0, nullptr);
    ui::set_monochrome(false);
    EXPECT_EQ(captured().at(6, 17).attribute, 0xA8) << "bits 0-2 and 4-6 exchanged, 3 and 7 kept";
}

// A list of any length asks only for the lines it shows: the page it opens on, the page a key
// moves to, and the lines a typed name is looked for in.
TEST(PickList, AsksOnlyForTheLinesItDraws) {
    struct Case {
        const char* keys;
        int16_t chosen;
        int most_asked; // distinct lines asked for
    };
    // 32,000 items of one column on 11 rows.
    const Case cases[] = {
        {"key Enter\n", 0, 11},
        {"key PgDn\nkey Enter\n", 11, 22},
        {"key End\nkey Enter\n", 31999, 22},
        {"key Down\nkey Down\nkey Enter\n", 2, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        std::set<int> asked;
        std::string line;
        designer::PickItems items;
        items.count = 32000;
        items.width = 48;
        items.line = [&](int index) {
            asked.insert(index);
            line = "ITEM" + std::to_string(index);
            return line.c_str();
        };
        HeadlessText t(std::string("key F10\n") + c.keys);
        EXPECT_EQ(designer::pick_list(5, 14, 17, 66, 0, 0x01, 0x02, 0x30, items, 0, nullptr),
                  c.chosen);
        EXPECT_LE(static_cast<int>(asked.size()), c.most_asked);
        EXPECT_TRUE(asked.count(c.chosen)) << "the chosen line was drawn";
        EXPECT_EQ(slice(captured(), 6, 15, 21), " ITEM0 ") << "the first page as it opened";
    }
}
