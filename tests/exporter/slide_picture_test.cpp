// Slides as vector pictures: sldraw's SVG and PDF rendered again agree with its PNG of the same
// slide, on every real slide and the demo's, and a name it cannot write is refused.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "tests/support/picture.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_snapshot.h"
#include "tools/sld_writer.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// The real slides: the project's own, the demo's, and the unlicensed sets when they are here.
std::vector<std::string> real_slides() {
    std::vector<std::string> slides;
    std::vector<std::string> folders = {LUMIVOX_OWN_SLIDES,
                                        std::string(LUMIVOX_BIN_DIR) + "/../examples"};
    const char* given = std::getenv("LUMIVOX_REAL_SLIDES");
    const std::string shared = given && *given ? given : LUMIVOX_SHARED_SLIDES;
    if (fs::is_directory(shared)) folders.push_back(shared);
    for (const std::string& folder : folders)
        for (const auto& e : fs::recursive_directory_iterator(folder))
            if (e.path().extension() == ".sld") slides.push_back(e.path());
    std::sort(slides.begin(), slides.end());
    return slides;
}

// The pixels a renderer lit at least half: the fringe its smoothing adds beside a line is left
// out, as no pixel of the player's stands for it.
Picture without_fringe(Picture p) {
    for (uint32_t& c : p.rgb) {
        const uint32_t brightest = std::max({c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF});
        if (brightest < 0x80) c = 0;
    }
    return p;
}

// The picture a vector file makes when a renderer draws it at 640 x 480.
Picture rendered(const std::string& file, bool pdf) {
    const std::string png = file + ".png";
    const std::string command =
        pdf ? "pdftoppm -r 72 -scale-to-x 640 -scale-to-y 480 -png -singlefile '" + file + "' '" +
                  file + "' 2>&1"
            : "rsvg-convert -w 640 -h 480 -b black -o '" + png + "' '" + file + "' 2>&1";
    EXPECT_EQ(command_output(command), "") << command;
    return read_picture(png);
}

} // namespace

TEST(SlidePictures, VectorPicturesLightThePixelsThePlayerLights) {
    TempFolder folder;
    const std::vector<std::string> slides = real_slides();
    ASSERT_GE(slides.size(), 11u);
    for (const std::string& slide : slides) {
        SCOPED_TRACE(slide);
        const std::string base = folder.file(fs::path(slide).stem().string());
        ASSERT_EQ(run(program("sldraw"), {slide, base + ".png"}).status, 0);
        const Picture pixels = read_picture(base + ".png");
        for (const char* extension : {".svg", ".pdf"}) {
            SCOPED_TRACE(extension);
            RunResult r = run(program("sldraw"), {slide, base + extension});
            ASSERT_EQ(r.status, 0) << r.err;
            const Picture vectors = rendered(base + extension, extension[1] == 'p');
            ASSERT_EQ(vectors.width, 640);
            EXPECT_GE(lit_share_within(pixels, vectors, 1), 0.99);
            EXPECT_GE(lit_share_within(without_fringe(vectors), pixels, 1), 0.99);
        }
    }
}

// A picture made of fills a row, a column or a pixel each, as an imported picture is, at 32
// slide units a pixel and at one: rendered at the screen's size and four times larger, it is the
// player's pixels scaled, with no row between its fills and no edge blurred.
TEST(SlidePictures, APictureOfOneRowFillsIsThePlayersPixelsAtAnyZoom) {
    TempFolder folder;
    for (int units : {32, 1}) {
        SCOPED_TRACE(units);
        tools::SldBytes s;
        s.header(static_cast<int16_t>(639 * units), static_cast<int16_t>(479 * units));
        auto at = [units](int v) { return static_cast<int16_t>(v * units); };
        for (int row = 20; row < 460; ++row) {
            const int y = 479 - row;
            s.colour(static_cast<uint8_t>(1 + row % 15));
            s.fill({{at(20 + row % 9), at(y)},
                    {at(600), at(y)},
                    {at(600), at(y)},
                    {at(20 + row % 9), at(y)}});
        }
        s.colour(15).fill({{at(610), at(30)}, {at(610), at(450)}}, 2);
        // Pixels of a fill of one vertex each, as a dithered picture has them by the thousand.
        s.colour(13);
        for (int y = 40; y <= 440; ++y)
            for (int x = 614 + y % 2; x <= 638; x += 2)
                s.fill({{at(x), at(y)}});
        s.colour(14).fill(
            {{at(300), at(200)}, {at(340), at(200)}, {at(340), at(260)}, {at(300), at(260)}});
        ASSERT_TRUE(s.end().write("ROWS.SLD"));
        ASSERT_EQ(run(program("sldraw"), {"ROWS.SLD", "rows.png"}).status, 0);
        const Picture pixels = read_picture("rows.png");
        ASSERT_EQ(pixels.width, 640);
        ASSERT_EQ(run(program("sldraw"), {"ROWS.SLD", "rows.svg"}).status, 0);
        ASSERT_EQ(run(program("sldraw"), {"ROWS.SLD", "rows.pdf"}).status, 0);
        for (int zoom : {1, 4}) {
            SCOPED_TRACE(zoom);
            const std::string size =
                std::to_string(640 * zoom) + " -h " + std::to_string(480 * zoom);
            const Picture expected = scaled_picture(pixels, 640 * zoom, 480 * zoom);
            for (const std::string& render :
                 {"rsvg-convert -w " + size + " -b black -f png rows.svg | pngtopnm",
                  "pdftoppm -r " + std::to_string(72 * zoom) + " rows.pdf"}) {
                SCOPED_TRACE(render);
                const Picture drawn = read_ppm_command(render);
                ASSERT_EQ(drawn.width, 640 * zoom);
                EXPECT_GE(same_colour_share(expected, drawn), 0.999);
            }
        }
    }
}

// A slide in the screen's own pixels, as a slide made on it is: its lines along rows and columns
// are those rows and columns at the screen's size, at their brightness, not halves of two.
TEST(SlidePictures, LinesOfASlideInScreenPixelsAreThePlayersPixels) {
    TempFolder folder;
    tools::SldBytes s;
    s.header(639, 479).colour(15);
    for (int16_t v = 20; v < 460; v += 37)
        s.vector(10, v, 630, v).vector(v, 5, v, 470);
    s.colour(12).vector(0, 0, 639, 0).vector(639, 0, 639, 479);
    ASSERT_TRUE(s.end().write("GRID.SLD"));
    for (const char* picture : {"grid.png", "grid.svg", "grid.pdf"})
        ASSERT_EQ(run(program("sldraw"), {"GRID.SLD", picture}).status, 0) << picture;
    const Picture pixels = read_picture("grid.png");
    for (const char* render :
         {"rsvg-convert -b black -f png grid.svg | pngtopnm", "pdftoppm -r 72 grid.pdf"}) {
        SCOPED_TRACE(render);
        const Picture drawn = read_ppm_command(render);
        ASSERT_EQ(drawn.width, 640);
        EXPECT_GE(same_colour_share(pixels, drawn), 0.999);
    }
}

// A fill between the screen's pixels (an imported drawing's exact region, at 32 slide units a
// pixel) is drawn through its own points: four times larger it is the triangle it says, not
// the area of the pixels under its corners.
TEST(SlidePictures, AFillBetweenPixelsIsItsOwnPolygonAtAnyZoom) {
    TempFolder folder;
    tools::SldBytes s;
    s.header(639 * 32, 479 * 32).colour(14);
    s.fill({{3210, 5000}, {9000, 13000}, {15000, 4000}});
    ASSERT_TRUE(s.end().write("EXACT.SLD"));
    // The same triangle on the page: x / 32 from the left, 479 - y / 32 from the top.
    write_text("exact.svg",
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"640\" height=\"480\">"
               "<rect width=\"640\" height=\"480\"/><path fill=\"#ffff55\" "
               "d=\"M100.3125 322.75L281.25 72.75L468.75 354Z\"/></svg>");
    const Picture reference =
        read_ppm_command("rsvg-convert -w 2560 -h 1920 -f png exact.svg | pngtopnm");
    ASSERT_EQ(reference.width, 2560);
    ASSERT_EQ(run(program("sldraw"), {"EXACT.SLD", "exact_ours.svg"}).status, 0);
    ASSERT_EQ(run(program("sldraw"), {"EXACT.SLD", "exact_ours.pdf"}).status, 0);
    for (const std::string& render :
         {std::string("rsvg-convert -w 2560 -h 1920 -b black -f png exact_ours.svg | pngtopnm"),
          std::string("pdftoppm -r 288 exact_ours.pdf")}) {
        SCOPED_TRACE(render);
        const Picture drawn = without_fringe(read_ppm_command(render));
        ASSERT_EQ(drawn.width, 2560);
        // Its outline where the triangle's is, within a device pixel either way.
        const Picture ours = edges_of(drawn), theirs = edges_of(without_fringe(reference));
        EXPECT_GE(lit_share_within(ours, theirs, 1), 0.99);
        EXPECT_GE(lit_share_within(theirs, ours, 1), 0.99);
    }
}

TEST(SlidePictures, ANameOfNoPictureFormatIsRefusedAndNothingWritten) {
    TempFolder folder;
    const std::string slide = std::string(LUMIVOX_OWN_SLIDES) + "/velisp/SLIDE1.sld";
    for (const char* name : {"X.txt", "X", "X.svg.bak"}) {
        SCOPED_TRACE(name);
        RunResult r = run(program("sldraw"), {slide, name});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(name), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(".png, .svg or .pdf"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(name));
    }
}
