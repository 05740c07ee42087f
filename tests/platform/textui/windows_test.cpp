// The window stack on the cell screen: frames, titles, texts, wrap and scroll, restoring.
#include "platform/textui/error_window.h"
#include "tests/support/headless_text.h"

using namespace testing_support;
namespace ui = platform::textui;

TEST(TextWindows, FramesTitlesAndBorderTexts) {
    HeadlessText t("");
    // A copy, taken before a window is open, to compare with the screen once both are closed.
    ui::CellScreen before = ui::screen();
    int single = ui::open_window(2, 10, 6, 30, ui::Border::Single, 0x01, 0x02);
    ASSERT_GT(single, 0);
    ui::window_title(" Hi ", 0x0A);
    ui::window_bottom_text(" F1 ", 5, 0x0A);
    captured() = ui::screen();
    // Columns 10 to 30 leave 19 cells between the corners. The title takes 4, so (19-4)/2 = 7
    // dashes go before it and 8 after; it starts at 10+1+7 = 18.
    EXPECT_EQ(slice(captured(), 2, 10, 30), "┌─────── Hi ────────┐");
    // The offset 5 counts from the corner: 10+5 = 15 is the blank before F1.
    EXPECT_EQ(slice(captured(), 6, 10, 30), "└──── F1 ───────────┘");
    EXPECT_EQ(slice(captured(), 3, 10, 12), "│  ");
    EXPECT_EQ(HeadlessText::attr(2, 10), 0x01);
    EXPECT_EQ(HeadlessText::attr(2, 18), 0x0A);
    EXPECT_EQ(HeadlessText::attr(3, 11), 0x02) << "the inside in the text attribute";

    int dbl = ui::open_window(4, 20, 8, 40, ui::Border::Double, 0x04, 0x05);
    captured() = ui::screen();
    EXPECT_EQ(slice(captured(), 4, 20, 22), "╔══");
    EXPECT_EQ(slice(captured(), 8, 38, 40), "══╝");
    EXPECT_EQ(ui::active_window(), dbl);

    // Bringing the first window to the front draws it over the second.
    ASSERT_TRUE(ui::activate_window(single));
    EXPECT_EQ(ui::active_window(), single);
    EXPECT_EQ(slice(ui::screen(), 6, 10, 30), "└──── F1 ───────────┘");
    // Row 8 lies below the first window, so the second still shows there.
    EXPECT_EQ(slice(ui::screen(), 8, 38, 40), "══╝");
    ui::close_window();
    EXPECT_EQ(slice(ui::screen(), 6, 20, 22), "║  ")
        << "closing the front window shows the other again";
    ui::close_window();
    EXPECT_TRUE(ui::screen().cells == before.cells) << "closing restores every cell";
    EXPECT_FALSE(ui::close_window());
    EXPECT_EQ(ui::error_code(), ui::kErrorNoWindow);
}

TEST(TextWindows, BadCoordinatesAreRefused) {
    HeadlessText t("");
    EXPECT_EQ(ui::open_window(20, 0, 25, 10, ui::Border::Single, 1, 2), -1);
    EXPECT_EQ(ui::error_code(), ui::kErrorCoordinates);
    EXPECT_EQ(ui::open_window(5, 5, 6, 10, ui::Border::Single, 1, 2), -1) << "no inside row";
    // The rectangle is valid here, so the border value 7 is the only reason to refuse.
    EXPECT_EQ(ui::open_window(5, 5, 9, 10, static_cast<ui::Border>(7), 1, 2), -1);
    EXPECT_EQ(ui::error_code(), ui::kErrorBoxType);
    EXPECT_EQ(ui::active_window(), -1);
}

TEST(TextWindows, WritingWrapsScrollsCentresAndAligns) {
    HeadlessText t("");
    ui::open_window(0, 0, 4, 11, ui::Border::Single, 1, 2); // inside: 3 rows of 10
    // 31 characters need four rows of 10 and only three fit, so the text scrolls once. The X ends
    // up alone on the last inside row, 2 counted from 0, with the cursor after it at column 1.
    ui::window_write("abcdefghijKLMNOPQRSTuvwxyz0123X");
    EXPECT_EQ(slice(ui::screen(), 1, 1, 10), "KLMNOPQRST") << "the first row scrolled away";
    EXPECT_EQ(slice(ui::screen(), 2, 1, 10), "uvwxyz0123");
    EXPECT_EQ(slice(ui::screen(), 3, 1, 10), "X         ");
    EXPECT_EQ(ui::window_row(), 2);
    EXPECT_EQ(ui::window_column(), 1);
    ui::window_clear();
    // Rows and columns count from the inside: row 1 is screen row 2, and (10-3)/2 = 3 blanks come
    // before mid.
    ui::window_centre(1, "mid", 3);
    // Column 9 is where the last letter goes, not the first, so end fills inside columns 7 to 9.
    ui::window_right(2, 9, "end", 4);
    EXPECT_EQ(slice(ui::screen(), 2, 1, 10), "   mid    ");
    EXPECT_EQ(slice(ui::screen(), 3, 1, 10), "       end");
    EXPECT_EQ(ui::screen().at(3, 10).attribute, 4);
}

TEST(TextWindows, ScreenSaveAndRestore) {
    HeadlessText t("");
    ui::open_window(1, 1, 5, 20, ui::Border::Single, 1, 2);
    ui::window_write("saved");
    ui::SavedScreen* saved = ui::save_screen();
    ui::CellScreen before = ui::screen();
    ui::clear_screen(0x70);
    ui::restore_screen(saved);
    EXPECT_TRUE(ui::screen().cells == before.cells);
}

TEST(TextKeys, HotKeysComeFirstAndPushedKeysBeforeTheKeyboard) {
    // Static, so that the lambda below can count without a capture; set to 0 again in case the
    // test is repeated in one process.
    static int served = 0;
    served = 0;
    HeadlessText t("key a\nkey F1\nkey b\n");
    ui::HotKeyTable saved = ui::save_hot_keys();
    ui::bind_hot_key(0x3B00, [] { ++served; });
    ui::push_key(0x1C0D);
    EXPECT_EQ(ui::read_text_key(), 0x1C0D) << "a pushed key comes first";
    // The scan code is in the high byte and the character in the low one: 0x61 is a.
    EXPECT_EQ(ui::read_text_key(), 0x1E61);
    EXPECT_EQ(ui::read_text_key(), 0) << "a hot key is served, not returned";
    EXPECT_EQ(served, 1);
    ui::restore_hot_keys(saved);
    ui::push_key(0x3B00);
    ui::push_key(0x3B00);
    EXPECT_EQ(ui::read_text_key(), 0x3B00) << "after the table is put back, F1 is a key again";
    // One of the two pushed F1 keys is still waiting and would come before the b of the script.
    ui::drop_pushed_keys();
    EXPECT_EQ(ui::read_text_key(), 0x3062);
}

TEST(TextKeys, PointerMovementIsReadAsCursorKeysWhenTheMouseIsFullyOn) {
    HeadlessText t("move 41 10\nmove 41 12\nkey x\n", true, ui::MouseSupport::PointerAndKeys);
    // The driver starts the pointer at the centre, cell (39, 12).
    std::vector<uint16_t> keys;
    for (uint16_t k = ui::read_text_key(); k != 0x2D78; k = ui::read_text_key())
        keys.push_back(k);
    // From (39, 12) to (41, 10) is two up and two right, with the vertical steps first; then two
    // down to row 12.
    EXPECT_EQ(keys, (std::vector<uint16_t>{0x4800, 0x4800, 0x4D00, 0x4D00, 0x5000, 0x5000}));
}

TEST(TextKit, ErrorWindowBeepsWaitsAndRestores) {
    HeadlessText t("key F10\nkey x\n");
    ui::CellScreen before = ui::screen();
    int bells = ui::bells_rung();
    ui::kit_error_window("Disk full");
    EXPECT_EQ(ui::bells_rung(), bells + 1);
    // F10 took its picture with the window open and x then closed it, so these rows come from the
    // picture while screen() is already restored.
    EXPECT_NE(HeadlessText::row(1).find("[ Error ]"), std::string::npos);
    EXPECT_NE(HeadlessText::row(2).find("Disk full"), std::string::npos);
    EXPECT_TRUE(ui::screen().cells == before.cells);
}
