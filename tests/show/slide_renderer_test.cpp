// The renderer on the headless framebuffer: mapping, records, colours, fills, stream position,
// damaged slides.
#include "headless_graphics.h"

#include <graphics/bgi.h>
#include <slide_renderer.h>
#include <sld_writer.h>

#include <cstdio>
#include <gtest/gtest.h>
#include <random>

using namespace testing_support;
using tools::SldBytes;
namespace gfx = platform::graphics;

namespace {

// Draws slide bytes through a memory stream; returns where the stream was left.
long draw(const std::vector<uint8_t>& bytes, int16_t colour = -1, long start = 0) {
    FILE* f = fmemopen(const_cast<uint8_t*>(bytes.data()), bytes.size(), "rb");
    // Starting part way in lets a slide lie inside a larger stream. The position returned is still
    // counted from the stream's beginning, not from this start.
    std::fseek(f, start, SEEK_SET);
    show::draw_slide(f, colour);
    long at = std::ftell(f);
    std::fclose(f);
    return at;
}

// Row by row from the top, left to right; a pixel is lit when its index is not 0, whatever its
// colour.
std::vector<std::pair<int, int>> lit_pixels() {
    std::vector<std::pair<int, int>> points;
    auto& fb = HeadlessGraphics::fb();
    for (int y = 0; y < fb.height; ++y)
        for (int x = 0; x < fb.width; ++x)
            if (fb.at(x, y)) points.emplace_back(x, y);
    return points;
}

} // namespace

TEST(SlideRenderer, MapsSlidePointsOntoTheWholeScreen) {
    struct Case {
        const char* adapter;
        int16_t high_x, high_y, x, y;
        int sx, sy;
    };
    // Both axes scale by the slide's high dot, and the fraction is cut only after y is flipped. On
    // herc, x is 33 * 719 / 100 = 237.27, so 237, and y is 347 - 33 * 347 / 100 = 232.49, so 232.
    const Case cases[] = {
        {"ega", 1000, 199, 0, 100, 0, 173}, // 349 - 175.38 = 173.62, not 174
        {"ega", 1000, 199, 0, 0, 0, 349},    {"ega", 1000, 199, 1000, 199, 639, 0},
        {"ega", 1000, 199, 500, 50, 319, 261}, {"vga", 4000, 3000, 4000, 0, 639, 479},
        {"vga", 4000, 3000, 2000, 1500, 319, 239}, {"herc", 100, 100, 33, 33, 237, 232},
        {"cga", 640, 200, 1, 199, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.adapter) + " " + std::to_string(c.x) + "," + std::to_string(c.y));
        HeadlessGraphics g(c.adapter);
        ASSERT_TRUE(g.started);
        SldBytes s;
        // A vector that starts and ends at the same point lights a single pixel, so its position
        // is the mapping itself with no line drawing mixed in.
        s.header(c.high_x, c.high_y).colour(7).vector(c.x, c.y, c.x, c.y).end();
        draw(s.bytes());
        auto lit = lit_pixels();
        // Must stop the test on failure, because the next line reads the first element.
        ASSERT_EQ(lit.size(), 1u);
        EXPECT_EQ(lit[0], std::make_pair(c.sx, c.sy));
    }
}

TEST(SlideRenderer, EveryRecordKindDrawsWhereItShould) {
    HeadlessGraphics g("vga");
    // 640 x 480 slide units on a 639 x 479 screen: x maps to x*639/640, y flips.
    SldBytes s;
    // These extents equal the highest dots of the VGA screen, so a slide x is also the screen x
    // and a slide y lands on 479 - y, as the checks below compute it.
    s.header(639, 479)
        .colour(1)
        .offset_vector(10, 10, 20, 10)   // first record: relative to (0, 0)
        .vector(100, 100, 200, 100)      // last point becomes (100, 100)
        .endpoint_vector(0, 50)          // (100, 100) to (100, 150)
        .offset_vector(5, 0, 5, -20)     // from (100,150): (105,150) to (105,130)
        .colour(3)
        .fill({{300, 300}, {400, 300}, {400, 400}, {300, 400}})
        .end()
        .vector(0, 0, 639, 479);          // after the end: never drawn
    long end_at = draw(s.bytes());
    // The vector behind the end record takes 8 bytes, four 16-bit coordinates, and must stay
    // unread.
    EXPECT_EQ(end_at, static_cast<long>(s.bytes().size()) - 8) << "stream left after the end record";
    EXPECT_EQ(g.pixel(15, 479 - 10), 12) << "offset vector from (0,0) in slide colour 1";
    EXPECT_EQ(g.pixel(150, 479 - 100), 12);
    EXPECT_EQ(g.pixel(100, 479 - 125), 12) << "common-endpoint vector";
    EXPECT_EQ(g.pixel(105, 479 - 140), 12) << "offset vector against the last point";
    EXPECT_EQ(g.pixel(350, 479 - 350), 10) << "fill interior in slide colour 3";
    EXPECT_EQ(g.pixel(300, 479 - 300), 10) << "fill outline";
    EXPECT_EQ(g.pixel(320, 240), 0) << "nothing after the end record";
    // Fifty dots right of the square's edge at 400, so a fill that leaks out would show here.
    EXPECT_EQ(g.pixel(450, 479 - 350), 0);
}

TEST(SlideRenderer, ColourRulesInSixteenAndTwoColourModes) {
    struct Case {
        const char* adapter;
        int16_t fixed;
        uint8_t slide_colour;
        int expected_colour;
        uint8_t expected_pixel;
    };
    // A fixed colour of -1 leaves the choice to the slide: on vga, slide colour 1 becomes 12,
    // while 15, 16 and 200 all become 7. A fixed 4 wins over both 1 and 200. On cga, herc and mcga
    // the current colour is 13 without a fixed colour and 6 with one, even when that is 0, yet the
    // lit pixel is 1 each time.
    const Case cases[] = {
        {"vga", -1, 1, 12, 12}, {"vga", -1, 7, 15, 15}, {"vga", -1, 0, 0, 0},
        {"vga", -1, 15, 7, 7},  {"vga", -1, 16, 7, 7},  {"vga", -1, 200, 7, 7},
        {"vga", 4, 1, 4, 4},    {"vga", 4, 200, 4, 4},  {"ega", -1, 13, 1, 1},
        {"cga", -1, 1, 13, 1},  {"cga", -1, 0, 13, 1},  {"cga", 4, 1, 6, 1},
        {"herc", -1, 250, 13, 1}, {"mcga", 0, 3, 6, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.adapter) + " colour " + std::to_string(c.slide_colour) +
                     " fixed " + std::to_string(c.fixed));
        HeadlessGraphics g(c.adapter);
        SldBytes s;
        s.header(100, 100).colour(c.slide_colour).vector(50, 50, 60, 50).end();
        draw(s.bytes(), c.fixed);
        EXPECT_EQ(gfx::get_color(), c.expected_colour);
        // Probes the middle of the line from 50 to 60 with the renderer's own scaling and cutting.
        // On vga this is 351 (from 351.45) and 239 (from 239.5); rounding y instead would look one
        // row below the line.
        int x = static_cast<int>(55.0 * gfx::get_max_x() / 100);
        int y = static_cast<int>(gfx::get_max_y() - 50.0 * gfx::get_max_y() / 100);
        EXPECT_EQ(g.pixel(x, y), c.expected_pixel);
    }
}

TEST(SlideRenderer, WithoutColourRecordsTheCurrentColourIsUsed) {
    HeadlessGraphics g("vga");
    // Neither the slide nor the call names a colour, so this one has to survive the drawing.
    gfx::set_color(9);
    SldBytes s;
    s.header(100, 100).vector(0, 50, 100, 50).end();
    draw(s.bytes());
    EXPECT_EQ(g.pixel(320, 239), 9);
}

TEST(SlideRenderer, DrawingOverAnotherPictureLeavesUntouchedPixels) {
    HeadlessGraphics g("vga");
    auto& fb = HeadlessGraphics::fb();
    // The background runs through 1 to 7, so it holds neither 0 nor the line's 14. A pixel wrongly
    // cleared or wrongly drawn in the line's colour therefore differs from the copy.
    for (size_t i = 0; i < fb.pixels.size(); ++i) fb.pixels[i] = static_cast<uint8_t>(i % 7 + 1);
    std::vector<uint8_t> before = fb.pixels;
    SldBytes s;
    s.header(639, 479).colour(2).vector(10, 10, 10, 100).end();
    draw(s.bytes());
    int changed = 0;
    for (size_t i = 0; i < fb.pixels.size(); ++i) {
        int x = static_cast<int>(i % fb.width), y = static_cast<int>(i / fb.width);
        // Slide y 10 to 100 becomes rows 379 to 469, both ends included.
        bool on_line = x == 10 && y >= 479 - 100 && y <= 479 - 10;
        if (on_line)
            EXPECT_EQ(fb.pixels[i], 14);
        else if (fb.pixels[i] != before[i])
            ++changed;
    }
    EXPECT_EQ(changed, 0);
}

TEST(SlideRenderer, FillsOfTenVerticesAndFillsEndedByTheirEndRecord) {
    HeadlessGraphics g("vga");
    std::vector<std::pair<int16_t, int16_t>> ten;
    for (int i = 0; i < 10; ++i) {
        // Vertices lie on a circle of radius 100 around (320, 240), starting at (420, 240). Ten is
        // the largest polygon drawn; the next test shows longer ones skipped.
        double a = i * 2 * 3.14159265 / 10;
        ten.emplace_back(static_cast<int16_t>(320 + 100 * std::cos(a)), static_cast<int16_t>(240 + 100 * std::sin(a)));
    }
    SldBytes s;
    s.header(639, 479).colour(5).fill(ten).vector(600, 10, 610, 10).end();
    draw(s.bytes());
    EXPECT_EQ(g.pixel(320, 239), 9) << "the centre of the decagon is filled";
    EXPECT_EQ(g.pixel(605, 469), 9) << "later records keep their scaling";

    // As current CAD programs write it: three vertices while the start record says four.
    HeadlessGraphics again("vga");
    SldBytes cad;
    // The second argument is the count put in the start record. A reader that trusted it would
    // take the fill's end record for a fourth vertex and then lose its place in the records that
    // follow.
    cad.header(639, 479).colour(3).fill({{100, 100}, {200, 100}, {150, 200}}, 4).vector(400, 50, 500, 50).end();
    long end_at = draw(cad.bytes());
    EXPECT_EQ(end_at, static_cast<long>(cad.bytes().size()));
    EXPECT_EQ(again.pixel(150, 479 - 130), 10);
    EXPECT_EQ(again.pixel(450, 479 - 50), 10) << "the vector after the fill is read as a vector";
}

TEST(SlideRenderer, FillsWithoutVerticesOrWithMoreThanTenAreSkippedWhole) {
    HeadlessGraphics g("vga");
    std::vector<std::pair<int16_t, int16_t>> many;
    for (int i = 0; i < 300; ++i) many.emplace_back(static_cast<int16_t>(i), static_cast<int16_t>(i % 50));
    SldBytes s;
    // One count is far too low and the other far too high, so only reading up to each fill's own
    // end record reaches the vector. That vector is a single dot in the top left corner.
    s.header(639, 479).colour(7).fill(many, 3).fill({}, 32767).vector(0, 479, 0, 479).end();
    long end_at = draw(s.bytes());
    EXPECT_EQ(end_at, static_cast<long>(s.bytes().size()));
    EXPECT_EQ(g.lit(), 1) << "only the vector after the fills";
}

TEST(SlideRenderer, HeaderLevelsAndByteOrder) {
    for (int level : {1, 2}) {
        HeadlessGraphics g("vga");
        SldBytes s;
        s.header(639, 479, level).colour(7).vector(0, 0, 0, 479).end();
        // Takes away the colour record (2 bytes), the vector (8) and the end record (2), which
        // leaves the header: 34 bytes at level 1 and 31 at level 2.
        EXPECT_EQ(level == 1 ? 34u : 31u, s.bytes().size() - 2 - 8 - 2);
        draw(s.bytes());
        EXPECT_EQ(g.lit(), 480) << "level " << level;
    }
    HeadlessGraphics g("vga");
    SldBytes big;
    big.header(639, 479, 2, true).colour(1).vector(10, 20, 300, 20).offset_vector(0, 0, 0, 100).end();
    draw(big.bytes());
    // A copy, not a reference, because the second display below draws its own picture before the
    // two are compared.
    std::vector<uint8_t> big_pixels = HeadlessGraphics::fb().pixels;
    HeadlessGraphics h("vga");
    SldBytes little;
    little.header(639, 479, 2).colour(1).vector(10, 20, 300, 20).offset_vector(0, 0, 0, 100).end();
    draw(little.bytes());
    EXPECT_EQ(HeadlessGraphics::fb().pixels, big_pixels) << "a big-endian slide reads the same";
}

TEST(SlideRenderer, SlideInsideALargerStreamLeavesItAfterTheEndRecord) {
    HeadlessGraphics g("vga");
    std::vector<uint8_t> stream(1000, 0xAB);
    SldBytes s;
    s.header(100, 100).colour(2).vector(0, 0, 100, 100).end();
    // Filler now stands on both sides of the slide, 500 bytes each. The expected position thus
    // proves that reading began at the slide and did not run on into the bytes behind it.
    stream.insert(stream.begin() + 500, s.bytes().begin(), s.bytes().end());
    EXPECT_EQ(draw(stream, -1, 500), 500 + static_cast<long>(s.bytes().size()));
}

TEST(SlideRenderer, ZeroExtentsDrawNothingButReadToTheEnd) {
    HeadlessGraphics g("vga");
    SldBytes s;
    // A high x of 0 would make the scaling divide by zero. The records must still be consumed,
    // fill included, so that the stream stops after the end record with the last 8-byte vector
    // unread.
    s.header(0, 100).colour(2).vector(0, 0, 100, 100).fill({{1, 1}, {50, 1}, {20, 20}}).end().vector(1, 1, 2, 2);
    EXPECT_EQ(draw(s.bytes()), static_cast<long>(s.bytes().size()) - 8);
    EXPECT_EQ(g.lit(), 0);
}

TEST(SlideRenderer, DamagedSlidesEndWithoutHarm) {
    HeadlessGraphics g("vga");
    SldBytes s;
    // Coordinates and offsets sit at the limits of their 16-bit and 8-bit types, far outside the
    // 1000 by 800 extents, so sums and scaling meet their largest values.
    s.header(1000, 800)
        .colour(3)
        .vector(-32768, -32768, 32767, 32767)
        .offset_vector(-128, 127, 127, -128)
        .endpoint_vector(-128, -128)
        .fill({{0, 0}, {32767, 0}, {32767, 32767}})
        .colour(255)
        .vector(32767, -32768, -32768, 32767)
        .end();
    const std::vector<uint8_t>& valid = s.bytes();
    // Cuts the slide at every length from nothing to whole, so the data runs out once at each byte
    // of each record.
    for (size_t n = 0; n <= valid.size(); ++n)
        EXPECT_LE(draw({valid.begin(), valid.begin() + static_cast<long>(n)}), static_cast<long>(n));
    // A fixed seed gives the same bytes on each run, so a failing round can be repeated.
    std::mt19937 random(12345);
    for (int round = 0; round < 400; ++round) {
        std::vector<uint8_t> bytes(valid);
        // Odd rounds are pure noise of 0 to 3999 bytes. Even rounds change up to five bytes of the
        // valid slide, which gets damage past the header and into the records.
        if (round % 2) {
            bytes.resize(random() % 4000);
            for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
        } else {
            for (int k = 0; k < 5; ++k) bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
        }
        EXPECT_LE(draw(bytes), static_cast<long>(bytes.size()));
        ASSERT_EQ(HeadlessGraphics::fb().pixels.size(), 640u * 480u);
    }
}
