// The real drawings kept with the tests, imported and drawn sharp at 1920 x 1440 as a window of
// that size draws them: their outlines lie where the reference renderer's lie, within a device
// pixel.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/backends/sharp_picture.h"
#include "platform/graphics/bgi.h"
#include "platform/graphics/drawn_vectors.h"
#include "show/slide_renderer.h"
#include "tests/show/headless_graphics.h"
#include "tests/support/picture.h"
#include "tests/support/program_runner.h"
#include "tests/support/reference_pictures.h"
#include "tests/support/temp_folder.h"
#include "tools/sld_writer.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 1920, kHeight = 1440;

struct SharpDrawing {
    Picture picture; // empty when the screen kept less than the slide
    Picture lines;   // the slide's lines alone, lit, on an unlit device
};

// The slide drawn on the headless VGA screen and again at width x height from what the screen
// kept of it, as the window's sharp picture is.
SharpDrawing sharp_drawing(const std::string& sld, int width, int height) {
    namespace gfx = platform::graphics;
    SharpDrawing sharp;
    gfx::keep_drawn_vectors(true);
    gfx::clear_device();
    if (FILE* f = std::fopen(sld.c_str(), "rb")) {
        show::draw_slide(f, -1);
        std::fclose(f);
    }
    const gfx::Framebuffer& fb = gfx::framebuffer();
    const gfx::DrawnVectors& kept = gfx::drawn_vectors();
    if (kept.complete) {
        std::array<uint32_t, 256> colours{};
        for (int i = 0; i < 256; ++i)
            colours[static_cast<size_t>(i)] = gfx::palette_rgb(fb, static_cast<uint8_t>(i));
        auto drawn = [&](const gfx::DrawnVectors& v) {
            Picture p;
            p.width = width;
            p.height = height;
            p.rgb =
                platform::backends::sharp_picture(v, colours, fb.width, fb.height, width, height);
            for (uint32_t& c : p.rgb)
                c &= 0xFFFFFF;
            return p;
        };
        sharp.picture = drawn(kept);
        gfx::DrawnVectors lines;
        lines.points = kept.points;
        for (gfx::DrawnVectors::Shape s : kept.shapes)
            if (s.count == 2) {
                s.colour = 1;
                lines.shapes.push_back(s);
            }
        colours.fill(0);
        colours[1] = 0xFFFFFF;
        sharp.lines = drawn(lines);
    }
    gfx::keep_drawn_vectors(false);
    return sharp;
}

// The lit pixels of `p` with (`near` true) or without a lit pixel of `mask` within a pixel.
Picture lit_by(const Picture& p, const Picture& mask, bool near) {
    Picture out = p;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            bool found = false;
            for (int ny = std::max(0, y - 1); ny <= std::min(p.height - 1, y + 1) && !found; ++ny)
                for (int nx = std::max(0, x - 1); nx <= std::min(p.width - 1, x + 1) && !found;
                     ++nx)
                    found = mask.lit(nx, ny);
            if (found != near) out.rgb[static_cast<size_t>(y) * p.width + x] = 0;
        }
    return out;
}

} // namespace

// A fill whose points lie between the screen's pixels (a slide of 32 units a pixel) is drawn
// through them, a device pixel around; fills of pixels beside it cover their pixels' area, so that
// two rows of them meet with no row between.
TEST(SharpFills, ExactOnesLieWithinADevicePixelOfTheirPointsAndFillsOfPixelsTile) {
    TempFolder folder;
    HeadlessGraphics screen;
    ASSERT_TRUE(screen.started);
    // The triangle in screen pixels (y down), and in slide units (y up from the last row).
    const double corners[3][2] = {{100.3, 50.6}, {300.45, 80.2}, {180.7, 260.9}};
    const int k = 32, top = 479;
    tools::SldBytes slide;
    slide.header(639 * k, top * k);
    slide.colour(15);
    std::vector<std::pair<int16_t, int16_t>> triangle;
    for (const auto& c : corners)
        triangle.push_back({static_cast<int16_t>(std::lround(c[0] * k)),
                            static_cast<int16_t>(std::lround(top * k - c[1] * k))});
    slide.fill(triangle);
    // Two rows of pixels, 400 to 420 on rows 300 and 301.
    slide.colour(14);
    for (int row : {300, 301})
        slide.fill(
            {{400 * k, (top - row) * k}, {420 * k, (top - row) * k}, {420 * k, (top - row) * k}});
    const std::string sld = folder.file("fills.sld");
    ASSERT_TRUE(slide.end().write(sld));
    const SharpDrawing sharp = sharp_drawing(sld, kWidth, kHeight);
    ASSERT_FALSE(sharp.picture.empty());
    // The triangle's colour at its centre, the rows' at theirs.
    const uint32_t white = sharp.picture.at(581, 391), yellow = sharp.picture.at(1230, 901);
    ASSERT_NE(white, yellow);
    // Device pixel centres against the triangle scaled by 3: how far outside it each lies.
    auto outside_by = [&](double x, double y) {
        double worst = -HUGE_VAL;
        for (int i = 0; i < 3; ++i) {
            const double ax = corners[i][0] * 3, ay = corners[i][1] * 3;
            const double bx = corners[(i + 1) % 3][0] * 3, by = corners[(i + 1) % 3][1] * 3;
            const double l = std::hypot(bx - ax, by - ay);
            // Inside is where every side turns the way the corners do.
            worst = std::max(worst, ((bx - ax) * (y - ay) - (by - ay) * (x - ax)) / -l);
        }
        return worst;
    };
    int stray = 0, missing = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const double d = outside_by(x + 0.5, y + 0.5);
            const bool lit = sharp.picture.at(x, y) == white;
            stray += lit && d > 1.0;
            missing += !lit && d < -1.0;
        }
    EXPECT_EQ(stray, 0) << "device pixels lit more than a device pixel off the triangle";
    EXPECT_EQ(missing, 0) << "device pixels inside the triangle left unlit";
    int gaps = 0;
    for (int y = 900; y < 906; ++y)
        for (int x = 1200; x < 1263; ++x)
            gaps += sharp.picture.at(x, y) != yellow;
    EXPECT_EQ(gaps, 0) << "device pixels between the two rows' fills";
    EXPECT_NE(sharp.picture.at(1230, 899), yellow);
    EXPECT_NE(sharp.picture.at(1230, 906), yellow);
}

// Every SVG and DXF of the table, drawn sharp at 1920 x 1440, against the reference drawn at that
// size (rsvg-convert's, fitted and on the background as the slide is, its colours those the
// player shows; for a DXF, ezdxf's reading of it drawn so, its lines a device pixel wide as the
// sharp drawing draws them). Edges are the pixels whose colour differs from a neighbour's. The
// reference's edges lie within a device pixel of the sharp drawing's, and so do the edges of the
// slide's lines of the reference's. The regions the importer keeps exact (solid fills, wide
// round strokes) lie within one device pixel of the reference's too; what stays the screen's
// pixels has outlines of staircases of 3 device pixels a step, whose corners stand up to 2
// device pixels off the reference's smooth outline. Each share at least 97 %.
TEST(RealDrawings, DrawnSharpTheirLinesAndRegionsLieWithinADevicePixelOfTheReferences) {
    std::vector<std::string> files;
    for (auto& e : fs::recursive_directory_iterator(LUMIVOX_SOURCE_DIR "/tests/importer/real"))
        if (e.path().extension() == ".svg" || e.path().extension() == ".dxf")
            files.push_back(e.path());
    std::sort(files.begin(), files.end());
    ASSERT_GE(files.size(), 12u);
    TempFolder folder;
    HeadlessGraphics screen;
    ASSERT_TRUE(screen.started);
    ASSERT_EQ(screen.fb().width, 640);
    // Each share, the regions' within one device pixel too (the staircases' share), and how many
    // edge pixels the slide's lines have.
    std::printf("%-32s %8s %8s %8s %8s %8s\n", "", "lines", "regions", "at 1", "theirs", "line px");
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const bool svg = fs::path(file).extension() == ".svg";
        // ezdxf's reading leaves text out: the DXF is imported without it, so that both span
        // the same extents.
        const std::string source = svg ? file : folder.file("drawn.dxf");
        if (!svg) {
            ASSERT_EQ(std::system(("/usr/bin/python3 " LUMIVOX_SOURCE_DIR
                                   "/tests/importer/dxf_without_text.py '" +
                                   file + "' '" + source + "'")
                                      .c_str()),
                      0);
        }
        const std::string sld = folder.file("out.sld");
        std::vector<std::string> args;
        if (svg) args = {"--background", "white"};
        args.push_back(source);
        args.push_back(sld);
        const RunResult imported = run(program("sldimport"), args);
        ASSERT_EQ(imported.status, 0) << imported.err;
        Picture reference;
        if (svg) {
            reference = rsvg(file, "white", kWidth, kHeight);
        } else {
            ASSERT_TRUE(dxf_reference(file, folder.file("reference.svg"), 640.0 / kWidth));
            reference = rsvg(folder.file("reference.svg"), "black", kWidth, kHeight);
        }
        ASSERT_EQ(reference.width, kWidth);
        ASSERT_EQ(reference.height, kHeight);
        for (uint32_t& c : reference.rgb)
            c = shown_on_vga(c);
        const SharpDrawing sharp = sharp_drawing(sld, kWidth, kHeight);
        ASSERT_FALSE(sharp.picture.empty()) << "the screen kept less than the slide";
        const Picture ours = edges_of(sharp.picture), theirs = edges_of(reference);
        const Picture of_lines = lit_by(ours, sharp.lines, true);
        const Picture of_regions = lit_by(ours, sharp.lines, false);
        const double lines = lit_share_within(of_lines, theirs, 1);
        const double regions = lit_share_within(of_regions, theirs, 2);
        const double reference_near = lit_share_within(theirs, ours, 1);
        EXPECT_GE(lines, 0.97) << "of the edges of the slide's lines near the reference's";
        EXPECT_GE(regions, 0.97) << "of the edges of the slide's regions near the reference's";
        // Staircases alone came to 92.1 % (arrow-left.svg, a wide round stroke).
        const double regions_at_1 = lit_share_within(of_regions, theirs, 1);
        EXPECT_GE(regions_at_1, 0.97) << "of the edges of the slide's regions within one pixel";
        // The lines lie where the slide says, finer than its screen's pixels: a line put at its
        // pixel's centre is up to 1.5 device pixels off (97.3 % for forms.dxf).
        EXPECT_GE(reference_near, 0.99) << "of the reference's edges near the sharp drawing's";
        std::printf("%-32s %7.1f%% %7.1f%% %7.1f%% %7.1f%% %8zu\n",
                    fs::path(file).filename().c_str(), 100 * lines, 100 * regions,
                    100 * regions_at_1, 100 * reference_near, of_lines.lit_count());
    }
}
