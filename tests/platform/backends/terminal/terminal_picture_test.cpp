// Framebuffer to terminal cells: the 4:3 area, braille dots, dominant colours, half blocks,
// changed cells only, and cells back to pixels.
#include <gtest/gtest.h>

#include "platform/backends/terminal_picture.h"

using namespace platform::graphics;
using namespace platform::backends;

namespace {

// Checks the way from a Framebuffer to terminal output and back, on frames small enough to work
// out by hand. A test starts from an all-zero frame, sets a few pixels, and has compose turn it
// into cells, stored row by row, for an area given directly or by picture_area. changes_since then
// turns cells into escape sequences, and cell_to_pixel leads from a screen cell back to a pixel.
Framebuffer blank(int w, int h) {
    Framebuffer fb;
    fb.width = w;
    fb.height = h;
    fb.pixels.assign(static_cast<size_t>(w) * h, 0);
    return fb;
}

// Pixels lie row by row, so (5, 241) in a frame 640 wide is index 154245. The coordinates must lie
// inside the frame.
void set(Framebuffer& fb, int x, int y, uint8_t c) {
    fb.pixels[static_cast<size_t>(y) * fb.width + x] = c;
}

} // namespace

TEST(TerminalPicture, AreaKeepsFourByThreeAndIsCentred) {
    struct Case {
        int columns, rows;
        PictureArea expected;
    };
    // A 4:3 picture takes 8 columns for every 3 rows. At 200 by 60 the rows set the limit: 160
    // columns, with 20 left free on each side. At 80 by 50 the columns do: 30 rows, with 10 free
    // above and below.
    const Case cases[] = {
        {200, 60, {20, 0, 160, 60}},
        {80, 24, {8, 0, 64, 24}},
        {80, 50, {0, 10, 80, 30}},
        {8, 3, {0, 0, 8, 3}},
    };
    for (const Case& c : cases) {
        PictureArea a = picture_area(c.columns, c.rows, CellStyle::Braille);
        EXPECT_EQ(a.left, c.expected.left);
        EXPECT_EQ(a.top, c.expected.top);
        EXPECT_EQ(a.columns, c.expected.columns);
        EXPECT_EQ(a.rows, c.expected.rows);
    }
}

TEST(TerminalPicture, BrailleDotsAndTheDominantColour) {
    // One cell of 2 x 4 dots, each dot one pixel.
    Framebuffer fb = blank(4, 4);
    set(fb, 0, 0, 12); // dot 1
    set(fb, 1, 3, 9);  // dot 8
    set(fb, 1, 1, 9);  // dot 5
    TerminalPicture p;
    p.compose(fb, {0, 0, 2, 1}, CellStyle::Braille);
    ASSERT_EQ(p.cells().size(), 2u);
    // Dots 1, 5 and 8 are the bits 0x01, 0x10 and 0x80, which gives U+2891. A cell without dots
    // becomes a space, not the empty braille sign U+2800.
    EXPECT_EQ(p.cells()[0].glyph, static_cast<char32_t>(0x2800 | 0x01 | 0x10 | 0x80));
    EXPECT_EQ(p.cells()[0].foreground, 9) << "two of the three lit dots are light blue";
    EXPECT_EQ(p.cells()[1].glyph, U' ');
}

// The 60 rows hold 240 dot rows, so each dot covers two pixel rows. Row 241 is the second of its
// pair, in dot row 120, and would be lost if only the first were looked at.
TEST(TerminalPicture, ThinLinesSurviveTheScaleDown) {
    Framebuffer fb = blank(640, 480);
    for (int x = 0; x < 640; ++x)
        set(fb, x, 241, 15);
    TerminalPicture p;
    PictureArea a = picture_area(200, 60, CellStyle::Braille);
    p.compose(fb, a, CellStyle::Braille);
    int lit_row = -1;
    for (int row = 0; row < a.rows; ++row)
        if (p.cells()[static_cast<size_t>(row) * a.columns + 5].glyph != U' ') lit_row = row;
    EXPECT_EQ(lit_row, 30) << "pixel row 241 of 480 falls in cell row 30 of 60";
}

TEST(TerminalPicture, HalfBlocksCarryTwoColours) {
    Framebuffer fb = blank(2, 4);
    set(fb, 0, 0, 4);
    set(fb, 0, 2, 1);
    set(fb, 1, 0, 2);
    set(fb, 1, 1, 2);
    set(fb, 1, 2, 2);
    set(fb, 1, 3, 2);
    TerminalPicture p;
    // Each cell covers one pixel across and two down. Equal halves give a full block; otherwise
    // the upper half is the foreground and the lower the background.
    p.compose(fb, {0, 0, 2, 2}, CellStyle::HalfBlocks);
    const auto& c = p.cells();
    EXPECT_EQ(c[0].glyph, U'\u2580');
    EXPECT_EQ(c[0].foreground, 4);
    EXPECT_EQ(c[0].background, 0);
    EXPECT_EQ(c[1].glyph, U'\u2588');
    EXPECT_EQ(c[1].foreground, 2);
    EXPECT_EQ(c[2].glyph, U'\u2580');
    EXPECT_EQ(c[2].foreground, 1);
}

TEST(TerminalPicture, OnlyChangedCellsAreSent) {
    Framebuffer fb = blank(64, 32);
    TerminalPicture p;
    PictureArea a{3, 2, 32, 8};
    p.compose(fb, a, CellStyle::Braille);
    // An empty list of earlier cells makes it send the whole picture. The area starts at column 3,
    // row 2 counted from zero; the escape sequence counts from one and puts the row first.
    std::string everything = p.changes_since({});
    EXPECT_NE(everything.find("\x1b[3;4H"), std::string::npos) << "starts at the area's first cell";
    // A copy, because the next compose replaces the cells.
    std::vector<Cell> before = p.cells();
    set(fb, 10, 10, 14);
    p.compose(fb, a, CellStyle::Braille);
    std::string change = p.changes_since(before);
    // Pixel (10, 10): dot column 10, dot row 10, so cell column 5, row 2.
    EXPECT_EQ(change, "\x1b[5;9H\x1b[93;40m\xe2\xa0\x84");
    EXPECT_EQ(p.changes_since(p.cells()), "");
}

TEST(TerminalPicture, CellsMapToThePixelsAtTheirCentres) {
    Framebuffer fb = blank(640, 480);
    PictureArea a = picture_area(200, 60, CellStyle::Braille);
    int x, y;
    // A cell is 4 by 8 pixels here, so its centre lies 2 and 4 in. Column 179 is the area's column
    // 159: 159*4+2 = 638.
    TerminalPicture::cell_to_pixel(fb, a, CellStyle::Braille, 20, 0, x, y);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 4);
    TerminalPicture::cell_to_pixel(fb, a, CellStyle::Braille, 179, 59, x, y);
    EXPECT_EQ(x, 638);
    EXPECT_EQ(y, 476);
    TerminalPicture::cell_to_pixel(fb, a, CellStyle::Braille, 0, 100, x, y);
    EXPECT_EQ(x, 2) << "cells outside the picture map to its edge";
    EXPECT_EQ(y, 476);
}
