// The software graphics library: clipping, write modes, fills, bars, text and saved images.
#include <random>

#include "platform/graphics/bgi.h"
#include "platform/graphics/drawn_vectors.h"
#include "platform/graphics/font8x8.h"
#include "platform/graphics/png_writer.h"
#include "tests/show/headless_graphics.h"
#include "tests/support/lvp_bytes.h"
#include "tests/support/picture.h"
#include "tests/support/temp_folder.h"

using namespace testing_support;
namespace gfx = platform::graphics;

TEST(GraphicsLibrary, StartReportsTheAdapterAndItsLimits) {
    struct Case {
        const char* adapter;
        int max_x, max_y, max_colour, mode;
    };
    // Each limit is the last column, row or colour, one less than the count: 639 and 479 stand for
    // 640 by 480.
    const Case cases[] = {{"vga", 639, 479, 15, 2}, {"ega", 639, 349, 15, 1},
                          {"cga", 639, 199, 1, 4},  {"mcga", 639, 479, 1, 5},
                          {"herc", 719, 347, 1, 0}, {"svga", 639, 479, 255, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.adapter);
        HeadlessGraphics g(c.adapter);
        ASSERT_TRUE(g.started);
        EXPECT_EQ(gfx::get_max_x(), c.max_x);
        EXPECT_EQ(gfx::get_max_y(), c.max_y);
        EXPECT_EQ(gfx::get_max_color(), c.max_colour);
        EXPECT_EQ(gfx::get_graph_mode(), c.mode);
    }
    HeadlessGraphics bad("tandy");
    EXPECT_FALSE(bad.started);
    // A driver and mode named by the program are started whatever the machine asks for.
    HeadlessGraphics ega("ega");
    // The running screen is EGA with 350 rows; a last row of 479 shows that the named driver and
    // mode replaced it.
    int driver = gfx::kVgaDriver, mode = gfx::kVgaHighMode;
    gfx::init_graph(driver, mode, "");
    EXPECT_EQ(gfx::graph_result(), gfx::grOk);
    EXPECT_EQ(gfx::get_max_y(), 479);
    driver = 42;
    gfx::init_graph(driver, mode, "");
    EXPECT_NE(gfx::graph_result(), gfx::grOk) << "no such driver";
}

TEST(GraphicsLibrary, NothingIsWrittenOutsideTheScreen) {
    HeadlessGraphics g("ega");
    gfx::set_color(15);
    const int far = 1 << 20;
    gfx::line(-far, -far, far, far);
    gfx::line(-5, 100, 700, 100);
    gfx::line(-far, 10, -1, 10);
    gfx::set_line_style(gfx::SolidLine, 0, gfx::kThickWidth);
    gfx::line(0, 0, 639, 0);
    gfx::bar(-100, -100, 5, 5);
    gfx::Point huge[4] = {{-far, -far}, {far, -far}, {far, far}, {-far, far}};
    gfx::fill_poly(4, huge);
    // At size 10 a character is 80 pixels wide and high, and from (630, 340) only 10 columns and
    // 10 rows are on the screen.
    gfx::set_text_style(0, 0, 10);
    gfx::out_text_xy(630, 340, "WWWW");
    EXPECT_EQ(g.fb().pixels.size(), 640u * 350u);
    EXPECT_EQ(g.pixel(320, 100), 15);
}

TEST(GraphicsLibrary, LinesThickLinesAndExclusiveOr) {
    HeadlessGraphics g("vga");
    gfx::set_color(4);
    gfx::line(10, 10, 20, 10);
    for (int x = 10; x <= 20; ++x)
        EXPECT_EQ(g.pixel(x, 10), 4);
    // Both ends are drawn: 20 - 10 + 1 = 11 pixels, and nothing else is lit.
    EXPECT_EQ(g.lit(), 11);
    gfx::set_line_style(gfx::SolidLine, 0, gfx::kThickWidth);
    gfx::line(10, 50, 20, 50);
    EXPECT_EQ(g.pixel(15, 49), 4);
    EXPECT_EQ(g.pixel(15, 51), 4);
    gfx::set_line_style(gfx::SolidLine, 0, gfx::kNormalWidth);
    // Normal width comes back first, so that the exclusive-or line at x 15 is one pixel wide. It
    // turns 4 into 4 ^ 7 = 3 where it crosses row 10, and 0 into 7 on the empty row 30.
    gfx::set_write_mode(gfx::XorPut);
    gfx::set_color(7);
    gfx::line(15, 0, 15, 60);
    EXPECT_EQ(g.pixel(15, 10), 4 ^ 7);
    EXPECT_EQ(g.pixel(15, 30), 7);
    gfx::line(15, 0, 15, 60);
    EXPECT_EQ(g.pixel(15, 10), 4) << "a second exclusive-or line takes the first away";
    EXPECT_EQ(g.pixel(15, 30), 0);
    gfx::move_to(100, 100);
    gfx::line_to(110, 120);
    EXPECT_EQ(gfx::get_x(), 110);
    EXPECT_EQ(gfx::get_y(), 120);
}

TEST(GraphicsLibrary, FillsAndBars) {
    HeadlessGraphics g("vga");
    gfx::set_color(15);
    gfx::set_fill_style(gfx::kSolidFill, 2);
    gfx::Point triangle[4] = {{100, 100}, {200, 100}, {150, 200}, {100, 100}};
    gfx::fill_poly(4, triangle);
    EXPECT_EQ(g.pixel(150, 130), 2) << "the interior in the fill colour";
    EXPECT_EQ(g.pixel(150, 100), 15) << "the outline in the drawing colour";
    // On row 190 the left edge has come in to x 145, so 110 is outside the triangle though inside
    // its bounding box.
    EXPECT_EQ(g.pixel(110, 190), 0);
    gfx::bar(300, 300, 309, 309);
    int in_bar = 0;
    // The search goes five pixels past the bar on every side to find any excess. Both corners
    // count, so 300 to 309 is 10 by 10; an outline in colour 15 would leave only 64 pixels in the
    // fill colour.
    for (int y = 295; y < 315; ++y)
        for (int x = 295; x < 315; ++x)
            in_bar += g.pixel(x, y) == 2;
    EXPECT_EQ(in_bar, 100) << "a bar is its rectangle, without outline";
}

TEST(GraphicsLibrary, TextFollowsTheGlyphsSizesAndJustification) {
    HeadlessGraphics g("vga");
    gfx::set_color(14);
    gfx::out_text_xy(0, 0, "A");
    // Each glyph is eight bytes, one a row from the top, with bit 0x80 as the leftmost pixel.
    const uint8_t* rows = gfx::glyph_rows('A');
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(g.pixel(x, y) != 0, (rows[y] & (0x80 >> x)) != 0) << x << "," << y;
    EXPECT_EQ(gfx::text_width("ABC"), 24);

    gfx::clear_device();
    gfx::set_text_style(0, 0, 2);
    gfx::set_text_justify(gfx::CenterText, gfx::BottomText);
    gfx::out_text_xy(320, 100, "AB");
    // Twice the size, 32 pixels wide centred on x 320, standing on row 100: x 304..335 from
    // row 84; each glyph pixel is a 2 x 2 block.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(g.pixel(304 + 2 * x + 1, 84 + 2 * y + 1) != 0, (rows[y] & (0x80 >> x)) != 0);
    // The loop above looks at one pixel of each 2 x 2 block, and at the first letter only. This
    // one finds how far the lit pixels reach, so that stray ones below the text or beside it are
    // noticed.
    int lowest = -1, leftmost = 1000, rightmost = -1;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (g.pixel(x, y)) {
                lowest = std::max(lowest, y);
                leftmost = std::min(leftmost, x);
                rightmost = std::max(rightmost, x);
            }
    EXPECT_LE(lowest, 99);
    EXPECT_GE(leftmost, 304);
    EXPECT_LE(rightmost, 335);
    for (char c = 32; c < 127; ++c)
        EXPECT_NE(gfx::glyph_rows(static_cast<unsigned char>(c)), nullptr);
}

TEST(GraphicsLibrary, SavedImagesComeBackInCopyAndExclusiveOrModes) {
    HeadlessGraphics g("vga");
    gfx::set_color(9);
    gfx::line(0, 0, 8, 8);
    std::vector<uint8_t> image(gfx::image_size(0, 0, 8, 8));
    // Four bytes are needed beyond the pixels. Both corners belong to the image, so it is 9 by 9,
    // at one byte a pixel.
    EXPECT_EQ(image.size(), 4u + 81u);
    gfx::get_image(0, 0, 8, 8, image.data());
    gfx::put_image(100, 100, image.data(), gfx::CopyPut);
    EXPECT_EQ(g.pixel(104, 104), 9);
    gfx::put_image(100, 100, image.data(), gfx::XorPut);
    EXPECT_EQ(g.pixel(104, 104), 0);
    gfx::put_image(636, 476, image.data(), gfx::CopyPut); // partly off the screen
    // Image pixel (3, 3), on the saved diagonal, lands at (639, 479), the last one on the screen;
    // the five columns and rows beyond it are dropped.
    EXPECT_EQ(g.pixel(639, 479), 9);
}

// A box over texts and taken away again (a help box over the labels a terminal shows as its own
// text) brings the texts back with the pixels; a text only partly inside the image stays gone.
TEST(GraphicsLibrary, TextsUnderASavedImageComeBackWithIt) {
    HeadlessGraphics g("vga");
    gfx::set_color(15);
    // At 8 pixels a letter this text ends at x 157, within the saved area, while the next one runs
    // from 190 to 309 and crosses its edge at 200.
    gfx::out_text_xy(110, 110, "inside");
    gfx::out_text_xy(190, 150, "across the edge");
    std::vector<uint8_t> under(gfx::image_size(100, 100, 200, 200));
    gfx::get_image(100, 100, 200, 200, under.data());
    gfx::set_fill_style(gfx::kSolidFill, 1);
    gfx::bar(100, 100, 200, 200);
    auto texts = [&] {
        std::vector<std::string> out;
        for (const gfx::TextLabel& l : g.fb().labels)
            out.push_back(l.text + "@" + std::to_string(l.x) + "," + std::to_string(l.y));
        return out;
    };
    EXPECT_TRUE(texts().empty()) << "the box covers them";
    gfx::put_image(100, 100, under.data(), gfx::CopyPut);
    EXPECT_EQ(texts(), std::vector<std::string>{"inside@110,110"});
    // Saved from 100 and put at 300, the image moves its text by 200, from 110 to 310. The first
    // label stays where it is.
    gfx::put_image(300, 300, under.data(), gfx::CopyPut);
    EXPECT_EQ(texts(), (std::vector<std::string>{"inside@110,110", "inside@310,310"}))
        << "put elsewhere, the text moves with it";
    gfx::put_image(100, 100, under.data(), gfx::XorPut);
    EXPECT_EQ(texts().size(), 2u) << "an exclusive-or image is the pointer's, not a box's";
}

TEST(GraphicsStartup, FailedRegistrationEndsTheProgramWithStatusOne) {
    // EXPECT_EXIT runs the block in a process of its own, so the forced failure does not reach the
    // other tests. The failure must be set before the library starts, and the empty pattern
    // demands that nothing goes to the error output.
    EXPECT_EXIT(
        {
            gfx::fail_registration_for_testing(gfx::LinkedDriver::EgaVga);
            HeadlessGraphics g("vga");
        },
        ::testing::ExitedWithCode(1), "^$");
}

// A picture holds each pixel's colour as the screen shows it, in an indexed PNG of as many bits
// as the adapter's colours need: every colour of the palette, in a stripe, decodes back.
TEST(Pictures, IndexedPngsDecodeToTheScreensColours) {
    struct Case {
        const char* adapter;
        int colours;
        int bit_depth;
    };
    // The depth is the bits an index needs: 16 colours take 4, 2 take 1 and 256 take 8.
    const Case cases[] = {{"vga", 16, 4}, {"cga", 2, 1}, {"herc", 2, 1}, {"svga", 256, 8}};
    testing_support::TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.adapter);
        HeadlessGraphics g(c.adapter);
        ASSERT_TRUE(g.started);
        // The pixels are set straight in the frame buffer, so the picture is tested apart from the
        // drawing functions. The index is (x / 2 + y) % colours: with 16 colours, (5, 3) gets (2 +
        // 3) % 16 = 5, and each row starts one index further on.
        auto& fb = HeadlessGraphics::fb();
        // Stripes two pixels wide of every index, with odd widths left over at the end of rows.
        for (int y = 0; y < fb.height; ++y)
            for (int x = 0; x < fb.width; ++x)
                fb.pixels[static_cast<size_t>(y) * fb.width + x] =
                    static_cast<uint8_t>((x / 2 + y) % c.colours);
        const std::string path = folder.file(std::string(c.adapter) + ".png");
        ASSERT_TRUE(gfx::write_png(fb, path));
        const std::vector<uint8_t> bytes = testing_support::read_bytes(path);
        ASSERT_GT(bytes.size(), 26u);
        // After the 8-byte signature come the length and type of the first chunk, 4 bytes each,
        // then width and height, 4 each; that puts the bit depth at byte 24 and the colour type at
        // 25.
        EXPECT_EQ(bytes[24], c.bit_depth) << "bits a pixel";
        EXPECT_EQ(bytes[25], 3) << "indexed colour";
        testing_support::Picture p = testing_support::read_picture(path);
        ASSERT_EQ(p.width, fb.width);
        ASSERT_EQ(p.height, fb.height);
        int wrong = 0;
        for (int y = 0; y < fb.height; ++y)
            for (int x = 0; x < fb.width; ++x)
                wrong += p.at(x, y) != gfx::palette_rgb(fb, fb.at(x, y));
        EXPECT_EQ(wrong, 0);
    }
}

namespace {

// The line as the library has always drawn it: Bresenham from the first end, the error term
// starting at half the longer extent, each pixel put in the write mode (clipped at the edges).
void reference_line(std::vector<uint8_t>& pixels, int width, int height, int x1, int y1, int x2,
                    int y2, uint8_t c, bool exclusive_or) {
    // Clipping is done pixel by pixel, so the error term runs from the true first end even when
    // that is off the screen. Cutting the line at the edge first could shift the later pixels.
    auto plot = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        uint8_t& p = pixels[static_cast<size_t>(y) * width + x];
        p = exclusive_or ? static_cast<uint8_t>(p ^ c) : c;
    };
    const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    // Equal coordinates give -1, which moves no pixel: an extent of 0 never takes the error below
    // 0, and a line of one point ends after its first plot.
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    if (dx >= dy) {
        // From (0, 0) to (4, 2) the error starts at 2 and the pixels are (0, 0), (1, 0), (2, 1),
        // (3, 1), (4, 2). Drawn from the other end they would include (3, 2) and (1, 1) instead,
        // so the order of the ends matters.
        int err = dx / 2;
        for (int i = 0; i <= dx; ++i, x1 += sx) {
            plot(x1, y1);
            err -= dy;
            if (err < 0) {
                y1 += sy;
                err += dx;
            }
        }
    } else {
        int err = dy / 2;
        for (int i = 0; i <= dy; ++i, y1 += sy) {
            plot(x1, y1);
            err -= dx;
            if (err < 0) {
                x1 += sx;
                err += dy;
            }
        }
    }
}

} // namespace

// Random lines of every slope and length, inside the screen and crossing its edges, thin and
// thick, copied and exclusive-or: the pixels are the ones the plain algorithm gives.
TEST(GraphicsLibrary, EveryLineLightsThePixelsOfThePlainAlgorithm) {
    HeadlessGraphics g("vga");
    ASSERT_TRUE(g.started);
    auto& fb = HeadlessGraphics::fb();
    std::mt19937 random(3);
    // For 640 this gives -100 to 739, a margin of 100 on each side of the screen.
    auto coordinate = [&](int size) { return static_cast<int>(random() % (size + 200)) - 100; };
    for (bool exclusive_or : {false, true})
        for (int thickness : {gfx::kNormalWidth, gfx::kThickWidth}) {
            SCOPED_TRACE(std::string(exclusive_or ? "exclusive-or" : "copy") +
                         (thickness == gfx::kThickWidth ? ", thick" : ", thin"));
            gfx::clear_device();
            gfx::set_write_mode(exclusive_or ? gfx::XorPut : gfx::CopyPut);
            gfx::set_line_style(gfx::SolidLine, 0, thickness);
            // Both pictures start at 0 and gather all 3000 lines, so the order of drawing counts
            // where they cross.
            std::vector<uint8_t> expected(fb.pixels.size(), 0);
            for (int i = 0; i < 3000; ++i) {
                const int c = 1 + static_cast<int>(random() % 15);
                int x1 = coordinate(640), y1 = coordinate(480), x2, y2;
                if (i % 3 == 0) { // short, as most lines of CAD slides are
                    x2 = x1 + static_cast<int>(random() % 21) - 10;
                    y2 = y1 + static_cast<int>(random() % 21) - 10;
                } else {
                    x2 = coordinate(640);
                    y2 = coordinate(480);
                }
                gfx::set_color(c);
                gfx::line(x1, y1, x2, y2);
                const auto colour = static_cast<uint8_t>(c);
                reference_line(expected, 640, 480, x1, y1, x2, y2, colour, exclusive_or);
                if (thickness == gfx::kThickWidth) {
                    // A thick line is three thin ones, shifted across its longer direction: in x
                    // when steep, otherwise in y, as for an exact diagonal. The three never share
                    // a pixel, so in exclusive-or mode none of them takes another away.
                    const bool steep = std::abs(y2 - y1) > std::abs(x2 - x1);
                    for (int o : {-1, 1})
                        if (steep)
                            reference_line(expected, 640, 480, x1 + o, y1, x2 + o, y2, colour,
                                           exclusive_or);
                        else
                            reference_line(expected, 640, 480, x1, y1 + o, x2, y2 + o, colour,
                                           exclusive_or);
                }
            }
            size_t differ = 0;
            for (size_t k = 0; k < expected.size(); ++k)
                differ += expected[k] != fb.pixels[k];
            EXPECT_EQ(differ, 0u);
        }
    gfx::set_write_mode(gfx::CopyPut);
    gfx::set_line_style(gfx::SolidLine, 0, gfx::kNormalWidth);
}

// Each line alone, of every octant, of lengths on both sides of where the drawing changes its
// way (the short walks, the long lines' fixed point) up to the widest screen, of slopes from
// level to diagonal, inside the screen and crossing its edges: the pixels are the plain
// algorithm's, and no others.
TEST(GraphicsLibrary, LinesOfEveryOctantLightThePixelsOfThePlainAlgorithm) {
    struct Screen {
        const char* adapter;
        int width, height;
    };
    // Screens as long as the library allows one way, for the longest lines of each direction.
    const Screen screens[] = {{"vga", 640, 480}, {"8192x40", 8192, 40}, {"40x8192", 40, 8192}};
    const int lengths[] = {0, 1, 2, 3, 15, 16, 22, 23, 24, 25, 63, 64, 65, 200, 479, 8191};
    const double slopes[] = {0, 0.01, 1.0 / 3, 0.5, 0.77, 0.999, 1};
    // Where the ends are, from the corner that leaves the line room, in parts of the line's
    // extent: inside, the first end off the screen, the last, both.
    struct Place {
        double first, last;
    };
    const Place places[] = {{0, 1}, {-0.3, 0.7}, {0, 1.5}, {-0.5, 1.5}};
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.adapter);
        HeadlessGraphics g(screen.adapter);
        ASSERT_TRUE(g.started);
        auto& fb = HeadlessGraphics::fb();
        ASSERT_EQ(fb.width, screen.width);
        ASSERT_EQ(fb.height, screen.height);
        const int w = fb.width, h = fb.height;
        std::vector<uint8_t> expected(fb.pixels.size());
        int drawn = 0;
        for (int octant = 0; octant < 8; ++octant)
            for (int length : lengths)
                for (double slope : slopes)
                    for (const Place& place : places) {
                        const bool steep = octant & 1, left = octant & 2, up = octant & 4;
                        const auto across = static_cast<int>(std::lround(length * slope));
                        const int dx = (steep ? across : length) * (left ? -1 : 1);
                        const int dy = (steep ? length : across) * (up ? -1 : 1);
                        if (std::abs(dx) > w - 1 || std::abs(dy) > h - 1) continue;
                        const int cx = left ? w - 1 : 0, cy = up ? h - 1 : 0;
                        const int x1 = cx + static_cast<int>(std::lround(dx * place.first)),
                                  y1 = cy + static_cast<int>(std::lround(dy * place.first)),
                                  x2 = cx + static_cast<int>(std::lround(dx * place.last)),
                                  y2 = cy + static_cast<int>(std::lround(dy * place.last));
                        gfx::clear_device();
                        std::fill(expected.begin(), expected.end(), 0);
                        const auto colour = static_cast<uint8_t>(1 + drawn % 15);
                        gfx::set_color(colour);
                        gfx::line(x1, y1, x2, y2);
                        reference_line(expected, w, h, x1, y1, x2, y2, colour, false);
                        ++drawn;
                        if (expected != fb.pixels) {
                            ADD_FAILURE() << "line (" << x1 << ", " << y1 << ") to (" << x2 << ", "
                                          << y2 << ")";
                            return;
                        }
                    }
        EXPECT_GT(drawn, 1000);
    }
}

// What the screen holds as vectors, kept for a sharp display: lines and fills as they were drawn,
// until something that is only pixels comes; a cleared screen starts again.
TEST(GraphicsLibrary, KeepsWhatIsDrawnAsShapesUntilSomethingIsOnlyPixels) {
    HeadlessGraphics g("vga");
    gfx::keep_drawn_vectors(true);
    gfx::set_color(4);
    gfx::line(1, 2, 3, 4);
    gfx::move_to(10, 10);
    gfx::line_to(20, 30);
    gfx::set_fill_style(gfx::kSolidFill, 9);
    const gfx::Point triangle[3] = {{0, 0}, {50, 0}, {0, 50}};
    gfx::fill_poly(3, triangle);
    const gfx::DrawnVectors& v = gfx::drawn_vectors();
    ASSERT_TRUE(v.complete);
    ASSERT_EQ(v.shapes.size(), 3u);
    EXPECT_EQ(v.shapes[0].count, 2);
    EXPECT_EQ(v.shapes[0].colour, 4);
    // The points of all shapes lie in one array, and first is where a shape's own begin: first + 1
    // of the second line is its end, (20, 30).
    EXPECT_EQ(v.points[v.shapes[1].first + 1].y, 30);
    EXPECT_EQ(v.shapes[2].count, 3);
    EXPECT_EQ(v.shapes[2].fill, 9);
    struct Case {
        const char* what;
        void (*draw)();
    };
    // The mode and width are put back inside each entry, so the line drawn afterwards is a plain
    // one that could be kept. It is not: one drawing that is only pixels empties the record until
    // the next clear_device.
    const Case only_pixels[] = {
        {"text", [] { gfx::out_text_xy(5, 5, "A"); }},
        {"a bar", [] { gfx::bar(0, 0, 5, 5); }},
        {"exclusive-or",
         [] {
             gfx::set_write_mode(gfx::XorPut);
             gfx::line(0, 0, 9, 9);
             gfx::set_write_mode(gfx::CopyPut);
         }},
        {"a thick line",
         [] {
             gfx::set_line_style(gfx::SolidLine, 0, gfx::kThickWidth);
             gfx::line(0, 0, 9, 9);
             gfx::set_line_style(gfx::SolidLine, 0, gfx::kNormalWidth);
         }},
    };
    for (const Case& c : only_pixels) {
        SCOPED_TRACE(c.what);
        gfx::clear_device();
        EXPECT_TRUE(v.complete);
        EXPECT_TRUE(v.shapes.empty());
        gfx::line(1, 1, 2, 2);
        c.draw();
        EXPECT_FALSE(v.complete);
        gfx::line(3, 3, 4, 4);
        EXPECT_TRUE(v.shapes.empty()) << "nothing kept once the pixels are the picture";
    }
    gfx::keep_drawn_vectors(false);
}
