// A window smaller than the picture: every one-pixel line of a slide still shows, on the screen
// under Xvfb and in the reduction that the window applies.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/backends/headless_host.h"
#include "platform/backends/picture_scaling.h"
#include "platform/backends/sharp_picture.h"
#include "platform/graphics/bgi.h"
#include "platform/graphics/drawn_vectors.h"
#include "show/graphics_startup.h"
#include "show/slide_renderer.h"
#include "tests/platform/backends/window/window_support.h"
#include "tests/support/imported_slides.h"
#include "tests/support/lvp_bytes.h"
#include "tests/support/picture.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"
#include "tools/sld_writer.h"

using namespace testing_support;

namespace {

constexpr uint32_t kBlack = 0xFF000000u, kWhite = 0xFFFFFFFFu, kRed = 0xFFFF0000u;

// Lines one pixel wide, seven pixels apart, across a picture of 640 x 480.
std::vector<uint32_t> ruled(bool rows) {
    std::vector<uint32_t> p(640 * 480, kBlack);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if ((rows ? y : x) % 7 == 3) p[static_cast<size_t>(y) * 640 + x] = kWhite;
    return p;
}

// SHOW.LVP of one slide, RULED.SLD: white lines one pixel wide from `first`, every `across`
// pixels down and every `down` pixels across, on extents of one unit a pixel.
void write_ruled_show(int16_t first, int16_t across, int16_t down) {
    tools::SldBytes s;
    s.header(639, 479).colour(7);
    for (int16_t y = first; y < 480; y = static_cast<int16_t>(y + across))
        s.vector(0, y, 639, y);
    for (int16_t v = first; v < 640; v = static_cast<int16_t>(v + down))
        s.vector(v, 0, v, 479);
    ASSERT_TRUE(s.end().write("RULED.SLD"));
    LvpBytes::plain(1).slide(1, "RULED").exit(1).end().write("SHOW.LVP");
}

} // namespace

TEST(PictureScaling, EveryLineOfOnePixelSurvivesEverySmallerSize) {
    const struct {
        int width, height;
    } sizes[] = {{500, 375}, {320, 240}, {639, 479}, {100, 75}, {1, 1}};
    for (bool rows : {true, false})
        for (const auto& size : sizes) {
            SCOPED_TRACE(std::to_string(size.width) + (rows ? " rows" : " columns"));
            const std::vector<uint32_t> small = platform::backends::reduce_picture(
                ruled(rows), 640, 480, size.width, size.height, kBlack);
            ASSERT_EQ(small.size(), static_cast<size_t>(size.width) * size.height);
            const int lines = rows ? 480 : 640, shown = rows ? size.height : size.width;
            for (int line = 3; line < lines; line += 7) {
                // A row or column of the result within one of where the line falls is lit all
                // along.
                const int at = line * shown / lines;
                bool whole = false;
                for (int near = std::max(0, at - 1); near <= std::min(shown - 1, at + 1) && !whole;
                     ++near) {
                    whole = true;
                    for (int along = 0; along < (rows ? size.width : size.height); ++along) {
                        const size_t i = rows ? static_cast<size_t>(near) * size.width + along
                                              : static_cast<size_t>(along) * size.width + near;
                        whole = whole && small[i] == kWhite;
                    }
                }
                EXPECT_TRUE(whole) << "line " << line;
            }
        }
    // The first colour of a block that is not black is the block's; a block of black stays so.
    std::vector<uint32_t> two = {kBlack, kRed, kBlack, kBlack, kWhite, kBlack, kBlack, kBlack};
    EXPECT_EQ(platform::backends::reduce_picture(two, 4, 2, 2, 1, kBlack),
              (std::vector<uint32_t>{kRed, kBlack}));
}

// Sharp drawing at 1920 x 1440 of a screen of 640 x 480: every line one device pixel wide,
// where the scaled line lies; a polygon filled within its outline.
TEST(SharpPicture, LinesAreOneDevicePixelWideAtAnySize) {
    platform::graphics::DrawnVectors v;
    auto add = [&v](std::initializer_list<platform::graphics::Point> points, uint8_t colour,
                    uint8_t fill) {
        v.shapes.push_back({static_cast<uint32_t>(v.points.size()),
                            static_cast<uint16_t>(points.size()), colour, fill});
        v.points.insert(v.points.end(), points);
    };
    add({{10, 100}, {630, 100}}, 15, 0);                         // across
    add({{200, 10}, {200, 470}}, 14, 0);                         // down
    add({{0, 0}, {639, 479}}, 12, 0);                            // corner to corner
    add({{-100000, 250}, {100000, 250}}, 10, 0);                 // far off at both ends
    add({{100, 300}, {200, 300}, {200, 400}, {100, 400}}, 9, 1); // a square, outlined in 9
    std::array<uint32_t, 256> colours{};
    for (int i = 0; i < 256; ++i)
        colours[static_cast<size_t>(i)] = 0xFF000000u | static_cast<uint32_t>(i);
    const int w = 1920, h = 1440;
    const std::vector<uint32_t> p = platform::backends::sharp_picture(v, colours, 640, 480, w, h);
    ASSERT_EQ(p.size(), static_cast<size_t>(w) * h);
    auto at = [&](int x, int y) { return p[static_cast<size_t>(y) * w + x] & 0xFF; };
    // Down column 1000 the line across at screen row 100 lights one device row, at 301 or 302.
    std::vector<int> rows;
    for (int y = 0; y < h; ++y)
        if (at(1000, y) == 15) rows.push_back(y);
    EXPECT_EQ(rows, std::vector<int>{301});
    std::vector<int> columns;
    for (int x = 0; x < w; ++x)
        if (at(x, 700) == 14) columns.push_back(x);
    EXPECT_EQ(columns, std::vector<int>{601});
    // The diagonal: on every row one or two device pixels, within one of the scaled line.
    for (int y = 10; y < h - 10; y += 37) {
        int lit = 0;
        for (int x = 0; x < w; ++x)
            if (at(x, y) == 12) {
                ++lit;
                EXPECT_LE(std::abs(x - y * 1919 / 1439), 2) << y;
            }
        EXPECT_GE(lit, 1) << y;
        EXPECT_LE(lit, 2) << y;
    }
    EXPECT_EQ(at(0, 751), 10u);
    EXPECT_EQ(at(w - 1, 751), 10u);
    EXPECT_EQ(at(450, 1050), 1u) << "inside the square: its fill";
    EXPECT_EQ(at(450, 901), 9u) << "its top edge: the outline";
    EXPECT_EQ(at(450, 1300), 0u) << "below it: the background";
}

// A slide of one-pixel lines, ruled both ways, in a window of 500 x 375.
TEST(Window, ASmallWindowShowsEveryLineOfOnePixel) {
    XvfbSession x;
    ASSERT_TRUE(x.running());
    TempFolder folder;
    write_ruled_show(5, 9, 11);
    Child show(program("lumishow"), {"SHOW"},
               {"DISPLAY=" + x.display(), "LUMIVOX_DISPLAY=window", kNoLeakCheck});
    ASSERT_FALSE(wait_for_screen(x, folder.file("first.png"), [](const Picture& p) {
                     return count_colour(p, 0xFFFFFF) > 10000u;
                 }).empty());
    x.shell("xdotool search --name Lumivox windowsize --sync 500 375");
    const WindowGeometry w = lumivox_window(x);
    ASSERT_EQ(w.width, 500);
    ASSERT_EQ(w.height, 375);
    // Each line where the scaled line lies, within a pixel, at 20 places along it.
    auto every_line_shows = [&](const Picture& p) {
        for (int y = 5; y < 480; y += 9)
            for (int k = 0; k < 20; ++k) {
                // Slides count y upwards: the line's row of the picture is 479 - y.
                const int sx = w.x + (k * 32 + 5) * 500 / 640, sy = w.y + (479 - y) * 375 / 480;
                bool found = false;
                for (int d = -1; d <= 1 && !found; ++d)
                    found = p.at(sx, sy + d) == 0xFFFFFF;
                if (!found) return false;
            }
        for (int v = 5; v < 640; v += 11)
            for (int k = 0; k < 20; ++k) {
                const int sx = w.x + v * 500 / 640, sy = w.y + (k * 24 + 3) * 375 / 480;
                bool found = false;
                for (int d = -1; d <= 1 && !found; ++d)
                    found = p.at(sx + d, sy) == 0xFFFFFF;
                if (!found) return false;
            }
        return true;
    };
    const Picture shot = wait_for_screen(x, folder.file("small.png"), every_line_shows);
    ASSERT_FALSE(shot.empty());
    EXPECT_TRUE(every_line_shows(shot)) << "a line is missing in " << folder.file("small.png");
}

// With LUMIVOX_SHARP, a window of 1920 x 1440 draws the slide's lines one device pixel wide: no
// line is the three-pixel block that the picture scaled three times would make.
TEST(Window, SharpDrawingAtALargeSizeKeepsLinesThin) {
    XvfbSession x("2000x1500x24");
    ASSERT_TRUE(x.running());
    TempFolder folder;
    write_ruled_show(40, 80, 80);
    Child show(
        program("lumishow"), {"SHOW"},
        {"DISPLAY=" + x.display(), "LUMIVOX_DISPLAY=window", "LUMIVOX_SHARP=1", kNoLeakCheck});
    ASSERT_FALSE(wait_for_screen(x, folder.file("first.png"), [](const Picture& p) {
                     return count_colour(p, 0xFFFFFF) > 1000u;
                 }).empty());
    x.shell("xdotool search --name Lumivox windowmove --sync 0 0 windowsize --sync 1920 1440");
    const WindowGeometry w = lumivox_window(x);
    ASSERT_EQ(w.width, 1920);
    // Across each horizontal line, at a column between the vertical ones: its thickness.
    auto thickest = [&](const Picture& p) {
        int most = 0;
        for (int y = 40; y < 480; y += 80) {
            const int centre = w.y + (479 - y) * 3 + 1;
            int lit = 0;
            for (int d = -4; d <= 4; ++d)
                if (centre + d >= 0 && centre + d < p.height && w.x + 180 < p.width)
                    lit += p.at(w.x + 60 * 3, centre + d) == 0xFFFFFF;
            most = std::max(most, lit == 0 ? 99 : lit);
        }
        return most;
    };
    const Picture shot = wait_for_screen(x, folder.file("sharp.png"),
                                         [&](const Picture& p) { return thickest(p) <= 2; });
    ASSERT_FALSE(shot.empty());
    EXPECT_LE(thickest(shot), 2) << "lines thicker than two device pixels in "
                                 << folder.file("sharp.png");
}

// At the screen's own size the sharp drawing of a real slide lights the pixels the screen lights,
// within a pixel.
TEST(SharpPicture, AtTheScreensSizeItAgreesWithThePixels) {
    std::vector<std::string> slides;
    for (const auto& e : std::filesystem::directory_iterator(LUMIVOX_OWN_SLIDES "/velisp"))
        if (e.path().extension() == ".sld") slides.push_back(e.path());
    std::sort(slides.begin(), slides.end());
    ASSERT_GE(slides.size(), 6u);
    setenv("LUMIVOX_ADAPTER", "vga", 1);
    platform::backends::install_headless_host();
    ASSERT_TRUE(show::start_graphics());
    platform::graphics::keep_drawn_vectors(true);
    const platform::graphics::Framebuffer& fb = platform::graphics::framebuffer();
    std::array<uint32_t, 256> colours{};
    for (int i = 0; i < 256; ++i)
        colours[static_cast<size_t>(i)] =
            platform::graphics::palette_rgb(fb, static_cast<uint8_t>(i));
    for (const std::string& slide : slides) {
        SCOPED_TRACE(slide);
        platform::graphics::clear_device();
        FILE* f = std::fopen(slide.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        show::draw_slide(f, -1);
        std::fclose(f);
        ASSERT_TRUE(platform::graphics::drawn_vectors().complete);
        Picture pixels, sharp;
        pixels.width = sharp.width = fb.width;
        pixels.height = sharp.height = fb.height;
        for (uint8_t index : fb.pixels)
            pixels.rgb.push_back(colours[index]);
        sharp.rgb = platform::backends::sharp_picture(platform::graphics::drawn_vectors(), colours,
                                                      fb.width, fb.height, fb.width, fb.height);
        EXPECT_GE(lit_share_within(pixels, sharp, 1), 0.99);
        EXPECT_GE(lit_share_within(sharp, pixels, 1), 0.99);
    }
    platform::graphics::keep_drawn_vectors(false);
    platform::graphics::close_graph();
    unsetenv("LUMIVOX_ADAPTER");
}

// The importer's pictures drawn sharp where a window of 1600 x 900 (its 4:3 area of 1200 x 900)
// and one of 1920 x 1440 show them: the fills, one-row runs among them, cover the device as the
// screen's picture scaled covers it, with no row of black between them.
TEST(SharpPicture, AnImportedPictureCoversWhatThePictureScaledCovers) {
    TempFolder folder;
    const std::vector<std::string> slides = write_imported_slides(folder.path());
    ASSERT_EQ(slides.size(), 2u) << "sldimport or ImageMagick failed";
    setenv("LUMIVOX_ADAPTER", "vga", 1);
    platform::backends::install_headless_host();
    ASSERT_TRUE(show::start_graphics());
    platform::graphics::keep_drawn_vectors(true);
    const platform::graphics::Framebuffer& fb = platform::graphics::framebuffer();
    std::array<uint32_t, 256> colours{};
    for (int i = 0; i < 256; ++i)
        colours[static_cast<size_t>(i)] =
            platform::graphics::palette_rgb(fb, static_cast<uint8_t>(i));
    const struct { int width, height; } sizes[] = {{1200, 900}, {1920, 1440}};
    for (const std::string& slide : slides) {
        platform::graphics::clear_device();
        FILE* f = std::fopen(folder.file(slide + ".SLD").c_str(), "rb");
        ASSERT_NE(f, nullptr);
        show::draw_slide(f, -1);
        std::fclose(f);
        ASSERT_TRUE(platform::graphics::drawn_vectors().complete);
        Picture pixels;
        pixels.width = fb.width;
        pixels.height = fb.height;
        for (uint8_t index : fb.pixels)
            pixels.rgb.push_back(colours[index]);
        for (const auto& size : sizes) {
            SCOPED_TRACE(slide + " at " + std::to_string(size.width));
            Picture sharp;
            sharp.width = size.width;
            sharp.height = size.height;
            sharp.rgb =
                platform::backends::sharp_picture(platform::graphics::drawn_vectors(), colours,
                                                  fb.width, fb.height, size.width, size.height);
            const Picture scaled = scaled_picture(pixels, size.width, size.height);
            const double lit = static_cast<double>(sharp.lit_count()) / sharp.rgb.size();
            const double plain = static_cast<double>(scaled.lit_count()) / scaled.rgb.size();
            EXPECT_NEAR(lit, plain, 0.005) << "lit share, sharp against the pixels scaled";
            EXPECT_GE(same_colour_share(sharp, scaled), 0.995);
        }
    }
    platform::graphics::keep_drawn_vectors(false);
    platform::graphics::close_graph();
    unsetenv("LUMIVOX_ADAPTER");
}

// The importer's pictures in a sharp window of 1600 x 900 and of 1920 x 1440: the area that shows
// the slide is the screen's picture scaled, colour for colour but for a few pixels at the edges
// of runs, where the old drawing left a band of black under every row of fills.
TEST(Window, SharpImportedPicturesShowAsThePictureScaled) {
    XvfbSession x("2000x1500x24");
    ASSERT_TRUE(x.running());
    TempFolder folder;
    const std::vector<std::string> slides = write_imported_slides(folder.path());
    ASSERT_EQ(slides.size(), 2u) << "sldimport or ImageMagick failed";
    for (const std::string& slide : slides) {
        SCOPED_TRACE(slide);
        ASSERT_EQ(run(program("sldraw"), {slide + ".SLD", slide + ".png"}).status, 0);
        const Picture pixels = read_picture(folder.file(slide + ".png"));
        ASSERT_EQ(pixels.width, 640);
        LvpBytes::plain(1).slide(1, slide).exit(1).end().write("SHOW.LVP");
        Child show(
            program("lumishow"), {"SHOW"},
            {"DISPLAY=" + x.display(), "LUMIVOX_DISPLAY=window", "LUMIVOX_SHARP=1", kNoLeakCheck});
        ASSERT_FALSE(wait_for_screen(x, folder.file("first.png"), [](const Picture& p) {
                         return count_colour(p, 0x000000) + 100000 < p.rgb.size();
                     }).empty());
        for (const auto& [width, height] : {std::pair{1600, 900}, std::pair{1920, 1440}}) {
            SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
            x.shell("xdotool search --name Lumivox windowmove --sync 0 0 windowsize --sync " +
                    std::to_string(width) + " " + std::to_string(height));
            const WindowGeometry w = lumivox_window(x);
            ASSERT_EQ(w.width, width);
            ASSERT_EQ(w.height, height);
            const int shown_w = std::min(width, height * 4 / 3), shown_h = shown_w * 3 / 4;
            const Picture scaled = scaled_picture(pixels, shown_w, shown_h);
            // The window's area of the slide, cut from a screenshot.
            auto area = [&](const Picture& p) {
                Picture a;
                a.width = shown_w;
                a.height = shown_h;
                const int left = w.x + (width - shown_w) / 2, top = w.y + (height - shown_h) / 2;
                for (int y = 0; y < shown_h; ++y)
                    for (int x = 0; x < shown_w; ++x)
                        a.rgb.push_back(left + x < p.width && top + y < p.height
                                            ? p.at(left + x, top + y)
                                            : 0xFFFFFFFFu);
                return a;
            };
            const Picture shot =
                wait_for_screen(x, folder.file("sharp.png"), [&](const Picture& p) {
                    return same_colour_share(area(p), scaled) >= 0.99;
                });
            ASSERT_FALSE(shot.empty());
            const Picture shown = area(shot);
            EXPECT_GE(same_colour_share(shown, scaled), 0.99) << folder.file("sharp.png");
            EXPECT_NEAR(static_cast<double>(shown.lit_count()) / shown.rgb.size(),
                        static_cast<double>(scaled.lit_count()) / scaled.rgb.size(), 0.005);
        }
    }
}
