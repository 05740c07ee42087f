// sldimport against independent renderings: SVG drawings made for the tests and real ones
// against rsvg-convert, DXF drawings written by ezdxf against the same geometry as SVG, flat
// pictures against themselves; the fill splitter's exact cover; and every way an input fails.
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <tuple>

#include "core/slide_walk.h"
#include "importer/canvas.h"
#include "importer/fill_splitter.h"
#include "importer/palette.h"
#include "importer/raster.h"
#include "platform/backends/sharp_picture.h"
#include "platform/graphics/drawn_vectors.h"
#include "show/slide_renderer.h"
#include "tests/show/headless_graphics.h"
#include "tests/support/lvp_bytes.h"
#include "tests/support/picture.h"
#include "tests/support/program_runner.h"
#include "tests/support/reference_pictures.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_snapshot.h"
#include "tools/slide_text_form.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// Lies beside the source folder, not in it, so it may be absent; the test that uses it skips
// itself then.
constexpr const char* kSharedDrawings = LUMIVOX_SOURCE_DIR "/../shared/drawings";

// The share of pixels where ours shows the reference's colour (mapped to what the player can
// show), leaving out pixels within one pixel of an edge of the reference.
double agreement(const Picture& ours, const Picture& reference) {
    if (ours.width != 640 || ours.height != 480 || reference.width != 640 ||
        reference.height != 480)
        return 0;
    std::vector<uint32_t> ref(reference.rgb.size());
    for (size_t i = 0; i < ref.size(); ++i)
        ref[i] = shown_on_vga(reference.rgb[i]);
    long counted = 0, same = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            uint32_t c = ref[static_cast<size_t>(y) * 640 + x];
            bool edge = false;
            for (int dy = -1; dy <= 1 && !edge; ++dy)
                for (int dx = -1; dx <= 1 && !edge; ++dx) {
                    int nx = x + dx, ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < 640 && ny < 480)
                        edge = ref[static_cast<size_t>(ny) * 640 + nx] != c;
                }
            if (edge) continue;
            ++counted;
            same += ours.at(x, y) == c;
        }
    return counted ? static_cast<double>(same) / counted : 0;
}

// The picture and the text are filled in only after a successful import, so callers look at
// run.status before the other two.
struct Imported {
    RunResult run;
    Picture drawn;
    std::string text; // the slide's text form
};

// Takes a source through the whole chain: sldimport writes out.sld, sldraw turns that into
// out.png, and the slide's bytes are also printed as text. The options go before the two file
// names. Every call with the same folder uses the same two output names.
Imported import(const TempFolder& folder, const std::string& source,
                const std::vector<std::string>& options = {}) {
    Imported r;
    std::vector<std::string> args = options;
    args.push_back(source);
    args.push_back(folder.file("out.sld"));
    r.run = run(program("sldimport"), args);
    // Leaving here matters when a folder is used for several imports: out.sld and out.png of an
    // earlier one may still be there and would be taken for this one's result.
    if (r.run.status != 0) return r;
    run(program("sldraw"), {folder.file("out.sld"), folder.file("out.png")});
    r.drawn = read_picture(folder.file("out.png"));
    std::vector<uint8_t> bytes = read_bytes(folder.file("out.sld"));
    std::ostringstream text;
    std::string error;
    tools::print_slide_text(bytes, text, error);
    r.text = text.str();
    return r;
}

// Every fill of a slide's text form has 1 to 10 vertices, and every record has its own line.
void expect_small_fills(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    int fills = 0;
    while (std::getline(in, line)) {
        // Lines starting with "bytes" are the form that a record without a line of its own would
        // take.
        EXPECT_NE(line.rfind("bytes", 0), 0u) << line;
        if (line.rfind("fill ", 0) != 0) continue;
        // Drops "fill " and counts the words up to the first one with an equals sign. Each vertex
        // is a pair of numbers, so 1 to 10 vertices make an even count from 2 to 20: a triangle
        // gives 6.
        std::istringstream words(line.substr(5));
        std::string w;
        int numbers = 0;
        while (words >> w && w.find('=') == std::string::npos)
            ++numbers;
        EXPECT_TRUE(numbers >= 2 && numbers <= 20 && numbers % 2 == 0) << line;
        ++fills;
    }
    // Without this a slide with no fills would pass. The function is therefore meant for drawings
    // that have filled areas.
    EXPECT_GT(fills, 0);
}

// A DXF file of these entities and nothing else.
std::string dxf_entities(const std::string& entities) {
    return "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
}

// The tag is left open on purpose: each drawing adds its size or viewBox and the closing bracket
// itself.
const char* kSvgHead = R"svg(<svg xmlns="http://www.w3.org/2000/svg" )svg";

TEST(SvgImport, DrawingsMadeForTheTestsLookAsRsvgDrawsThem) {
    TempFolder folder;
    struct Case {
        const char* name;
        std::string svg;
    };
    // In the second drawing, the first path has a hole by the even-odd rule. The next has both
    // squares running the same way round, so the winding number inside is 2 and the nonzero rule
    // fills it. In the third the inner outline goes down first and so runs against the outer one:
    // 1 - 1 = 0, a hole again. A reader that ignored either the rule or the direction would get
    // one of them wrong.
    const Case cases[] = {
        {"shapes", std::string(kSvgHead) + R"svg(width="640" height="480">
            <rect x="20" y="20" width="200" height="120" fill="#ff0000"/>
            <circle cx="400" cy="100" r="80" fill="yellow"/>
            <ellipse cx="150" cy="330" rx="120" ry="60" fill="#00ffff"/>
            <polygon points="300,450 420,250 540,450" fill="lime"/>
            <polyline points="560,20 620,80 560,140" fill="blue"/>
            <line x1="10" y1="470" x2="630" y2="200" stroke="white"/>
            <text x="20" y="470" font-size="24" fill="white">Shapes</text></svg>)svg"},
        {"holes and both fill rules", std::string(kSvgHead) + R"svg(viewBox="0 0 320 240">
            <path fill-rule="evenodd" fill="white"
                  d="M10 10 H150 V150 H10 Z M40 40 H120 V120 H40 Z"/>
            <path fill-rule="nonzero" fill="white"
                  d="M170 10 H310 V150 H170 Z M200 40 H280 V120 H200 Z"/>
            <path fill-rule="nonzero" fill="magenta"
                  d="M20 170 H300 V230 H20 Z M60 180 V220 H260 V180 Z"/></svg>)svg"},
        {"transforms and groups", std::string(kSvgHead) + R"svg(width="400" height="300">
            <g transform="translate(200 150) rotate(30)" fill="red">
              <rect x="-100" y="-40" width="200" height="80"/>
              <g transform="scale(0.5)" fill="yellow"><circle r="60"/></g>
            </g>
            <rect x="10" y="10" width="60" height="60" fill="blue" transform="skewX(20)"/>
            </svg>)svg"},
        {"curves", std::string(kSvgHead) + R"svg(viewBox="0 0 200 150">
            <path fill="#00ff00" d="M20 130 C20 20 180 20 180 130 Z"/>
            <path fill="white" d="M60 120 Q100 60 140 120 T180 120 L180 140 L60 140 Z"/>
            <path fill="red" d="M10 10 A30 20 0 1 1 70 10 Z"/></svg>)svg"},
        {"wide strokes", std::string(kSvgHead) + R"svg(viewBox="0 0 64 48">
            <polyline points="4,40 20,8 36,40 60,8" fill="none" stroke="yellow"
                      stroke-width="3" stroke-linecap="round" stroke-linejoin="round"/>
            <circle cx="32" cy="24" r="10" fill="blue" stroke="white" stroke-width="2"/>
            </svg>)svg"},
        {"style attributes and inheritance", std::string(kSvgHead) + R"svg(viewBox="0 0 100 75">
            <g style="fill:#ff00ff;stroke:none">
              <rect x="5" y="5" width="40" height="30"/>
              <rect x="55" y="5" width="40" height="30" style="fill:cyan"/>
              <g color="#ffff00"><rect x="5" y="40" width="90" height="30"
                 fill="currentColor"/></g>
            </g></svg>)svg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = folder.file("drawing.svg");
        write_text(path, c.svg);
        Imported r = import(folder, path);
        ASSERT_EQ(r.run.status, 0) << r.run.err;
        Picture reference = rsvg(path);
        // A failed rsvg-convert or convert shows up here under its own name, not as a poor
        // agreement below.
        ASSERT_FALSE(reference.empty());
        EXPECT_GE(agreement(r.drawn, reference), 0.97);
        expect_small_fills(r.text);
    }
}

// Each feature as the reference renderer draws it; properties nobody implements change nothing.
TEST(SvgImport, EachFeatureLooksAsRsvgDrawsIt) {
    TempFolder folder;
    const std::string png = command_output("convert -size 8x8 xc:red -fill lime -draw "
                                           "'rectangle 0,0 3,7' png:- | base64 -w0");
    ASSERT_FALSE(png.empty());
    std::string unknown;
    for (int i = 0; i < 30; ++i)
        unknown += "x-made-up-" + std::to_string(i) + ":" + std::to_string(i) + "px;";
    struct Case {
        const char* name;
        std::string body;
        std::vector<std::string> options = {};
    };
    const Case cases[] = {
        {"a style sheet", R"~(viewBox="0 0 100 75"><style>rect { fill: red } .a { fill: lime }
            #b { fill: blue !important } g rect[data-k="y"] { fill: yellow }</style>
            <rect x="5" y="5" width="20" height="20"/><rect class="a" x="30" y="5" width="20"
            height="20"/><rect id="b" x="55" y="5" width="20" height="20" style="fill:red"/>
            <g><rect data-k="y" x="5" y="40" width="90" height="30"/></g></svg>)~"},
        {"a use loop and symbols", R"~(viewBox="0 0 100 75"><defs><symbol id="s"
            viewBox="0 0 10 10"><circle cx="5" cy="5" r="4" fill="yellow"/></symbol></defs>
            <use href="#s" x="10" y="10" width="30" height="30"/>
            <use href="#s" x="50" y="10" width="30" height="30" transform="rotate(10 65 25)"/>
            <g id="loop"><use href="#loop"/></g></svg>)~"},
        {"nested svg", R"~(viewBox="0 0 100 75"><svg x="10" y="10" width="80" height="40"
            viewBox="0 0 10 10" preserveAspectRatio="xMinYMid meet"><rect width="10" height="10"
            fill="cyan"/></svg></svg>)~"},
        {"units", R"~(width="4in" height="3in"><rect x="1cm" y="10mm" width="72pt" height="6pc"
            fill="red"/><rect x="50%" y="50%" width="10em" height="5ex" fill="lime"
            font-size="20"/></svg>)~"},
        {"height alone", R"~(height="200pt" viewBox="0 0 40 30"><circle cx="20" cy="15" r="12"
            fill="white"/></svg>)~"},
        {"a clip path and a mask", R"~(viewBox="0 0 100 75"><clipPath id="c"><circle cx="30"
            cy="37" r="25"/></clipPath><mask id="m"><rect width="100" height="75" fill="white"/>
            <rect x="70" y="20" width="20" height="40" fill="black"/></mask>
            <rect width="60" height="75" fill="red" clip-path="url(#c)"/>
            <rect x="60" width="40" height="75" fill="blue" mask="url(#m)"/></svg>)~"},
        {"opacity", R"~(viewBox="0 0 100 75"><rect width="100" height="75" fill="white"/>
            <rect x="10" y="10" width="50" height="50" fill="red" opacity="0.5"/>
            <rect x="40" y="20" width="50" height="50" fill="blue" fill-opacity="0.5"/></svg>)~"},
        {"a gradient",
         R"~(viewBox="0 0 100 75"><linearGradient id="g"><stop offset="0"
            stop-color="#ffff00"/><stop offset="1" stop-color="#0000ff"/></linearGradient>
            <rect width="100" height="75" fill="url(#g)"/></svg>)~",
         // Dithered, it agrees in the mean, not pixel by pixel (below).
         {"--dither=no"}},
        {"dashes caps joins and markers", R"~(viewBox="0 0 100 75"><marker id="k" markerWidth="4"
            markerHeight="4" refX="2" refY="2"><circle cx="2" cy="2" r="2" fill="lime"/></marker>
            <polyline points="10,60 30,10 50,60 90,10" fill="none" stroke="white" stroke-width="4"
            stroke-dasharray="8 4" stroke-linecap="square" stroke-linejoin="miter"
            stroke-miterlimit="10" marker-mid="url(#k)"/></svg>)~"},
        {"an embedded picture", R"~(viewBox="0 0 100 75"><image x="10" y="10" width="80"
            height="55" preserveAspectRatio="none" href="data:image/png;base64,)~" +
                                    png + R"~("/></svg>)~"},
        {"text", R"~(viewBox="0 0 200 150"><text x="20" y="80" font-family="sans-serif"
            font-size="40" fill="yellow">Lumivox</text></svg>)~"},
        {"thirty properties nobody implements", R"~(viewBox="0 0 100 75" data-name="logo"
            aria-label="logo" style="line-height:1.25;font-variant-ligatures:none;)~" +
                                                    unknown + R"~(mix-blend-mode:normal">
            <rect x="10" y="10" width="80" height="55" fill="red" stroke="transparent"
            stroke-width="2.35099e-37" x-unknown="1"/></svg>)~"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = folder.file("feature.svg");
        write_text(path, std::string(kSvgHead) + c.body);
        Imported r = import(folder, path, c.options);
        ASSERT_EQ(r.run.status, 0) << r.run.err;
        Picture reference = rsvg(path);
        ASSERT_FALSE(reference.empty());
        EXPECT_GE(agreement(r.drawn, reference), 0.97);
        EXPECT_EQ(r.run.err.find("damaged"), std::string::npos) << r.run.err;
    }
}

// What the slide cannot carry is said with its count; a source of nothing to show is refused.
TEST(SvgImport, WhatIsLeftOutOrApproximatedIsSaidWithItsCount) {
    TempFolder folder;
    struct Case {
        const char* name;
        std::string body;
        int status;
        const char* said;
    };
    const Case cases[] = {
        {"an external picture", R"~(viewBox="0 0 10 10"><rect width="5" height="5" fill="red"/>
            <image href="photo.png" width="10" height="10"/><image href="/etc/x.png"/></svg>)~",
         0, "left out: 2 files named outside the document (not read)"},
        {"a filter", R"~(viewBox="0 0 10 10"><filter id="f"><feGaussianBlur stdDeviation="1"/>
            </filter><rect width="5" height="5" fill="red" filter="url(#f)"/></svg>)~",
         0, "1 filter (drawn in pixels)"},
        {"a use loop", R"~(viewBox="0 0 10 10"><rect width="5" height="5" fill="red"/>
            <g id="a"><use href="#b"/></g><g id="b"><use href="#a"/></g></svg>)~",
         0, "left out: 2 uses that refer to themselves"},
        {"two gradients", R"~(viewBox="0 0 10 10"><linearGradient id="g"><stop offset="0"
            stop-color="red"/><stop offset="1" stop-color="blue"/></linearGradient>
            <radialGradient id="h"/><rect width="10" height="10" fill="url(#g)"/></svg>)~",
         0, "2 gradients (drawn in pixels)"},
        {"nothing drawn", R"~(viewBox="0 0 10 10"><rect width="5" height="5" fill="none"/>
            <circle cx="50" cy="50" r="3" fill="red"/></svg>)~",
         1, "draws nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_text(folder.file("said.svg"), std::string(kSvgHead) + c.body);
        RunResult r = run(program("sldimport"), {folder.file("said.svg"), folder.file("o.sld")});
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        fs::remove(folder.file("o.sld"));
    }
}

// An icon drawn in black, as most are for a white page: imported as it is, with a word on how to
// see it; with a white background, seen.
TEST(SvgImport, ADrawingAllInBlackSaysHowToSeeIt) {
    TempFolder folder;
    // currentColor is black when nothing sets it, so the one stroke of this drawing cannot be seen
    // on the player's black screen.
    write_text(folder.file("icon.svg"), std::string(kSvgHead) + R"svg(viewBox="0 0 24 24">
        <path d="M6 3v7a6 6 0 0 0 12 0V3" fill="none" stroke="currentColor" stroke-width="2"/>
        </svg>)svg");
    Imported r = import(folder, folder.file("icon.svg"));
    ASSERT_EQ(r.run.status, 0) << r.run.err;
    EXPECT_EQ(r.drawn.lit_count(), 0u) << "black on the black screen";
    EXPECT_NE(r.run.err.find("everything is drawn in black"), std::string::npos) << r.run.err;
    EXPECT_NE(r.run.err.find("--background white"), std::string::npos) << r.run.err;
    Imported white = import(folder, folder.file("icon.svg"), {"--background", "white"});
    ASSERT_EQ(white.run.status, 0) << white.run.err;
    EXPECT_EQ(white.run.err.find("drawn in black"), std::string::npos) << white.run.err;
    // The screen has 307,200 pixels and the icon's square area alone 230,400, so the limit holds
    // with room to spare and does not depend on the exact pixels of the stroke.
    EXPECT_GT(white.drawn.lit_count(), 100000u) << "the page shows";
    write_text(folder.file("red.svg"), std::string(kSvgHead) + R"svg(viewBox="0 0 24 24">
        <circle cx="12" cy="12" r="6" fill="red"/></svg>)svg");
    // The counterpart: a drawing with a visible colour must not bring the hint, or it would mean
    // nothing.
    Imported red = import(folder, folder.file("red.svg"));
    ASSERT_EQ(red.run.status, 0);
    EXPECT_EQ(red.run.err.find("drawn in black"), std::string::npos) << "a drawing that shows";
}

// The slide's vectors as (x1, y1, x2, y2), from its text form.
std::vector<std::array<double, 4>> slide_vectors(const std::string& text) {
    std::vector<std::array<double, 4>> vectors;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind;
        std::array<double, 4> v{};
        if (words >> kind && kind == "vector" && words >> v[0] >> v[1] >> v[2] >> v[3])
            vectors.push_back(v);
    }
    return vectors;
}

// Thin strokes drawn 10 screen pixels to a unit, on black: a polyline, a curve and a line, all
// between fractional coordinates.
const char* kThinStrokes =
    R"svg(width="640" height="480" viewBox="0 0 64 48">
<path d="M 3.137 5.219 L 60.411 9.733 L 31.5 44.77" stroke="#fff" stroke-width="0.08" fill="none"/>
<path d="M 10.05 40.3 C 20.1 10.7 40.33 50.9 55.55 20.2" stroke="#ff0" stroke-width="0.1" fill="none"/>
<line x1="5.55" y1="30.31" x2="50.07" y2="33.97" stroke="#0ff" stroke-width="0.05"/>
)svg";

TEST(SvgImport, ThinSolidStrokesBecomeLinesAtTheSlidesPrecision) {
    TempFolder folder;
    const std::string svg = folder.file("thin.svg");
    write_text(svg, std::string(kSvgHead) + kThinStrokes + "</svg>\n");
    Imported r = import(folder, svg);
    ASSERT_EQ(r.run.status, 0) << r.run.err;
    EXPECT_GE(agreement(r.drawn, rsvg(svg)), 0.97);
    EXPECT_EQ(r.text.find("\nfill "), std::string::npos) << "the strokes stayed pixels";
    const auto vectors = slide_vectors(r.text);
    ASSERT_FALSE(vectors.empty());
    // Each corner and end of the source, at 10 pixels a unit and 32 slide units a pixel (y up
    // from the last row), is an end of a vector within one slide unit.
    const double k = importer::kMostSlideUnitsPerPixel;
    const double corners[][2] = {{3.137, 5.219}, {60.411, 9.733}, {31.5, 44.77}, {10.05, 40.3},
                                 {55.55, 20.2},  {5.55, 30.31},   {50.07, 33.97}};
    for (const auto& c : corners) {
        const double x = c[0] * 10 * k, y = 479 * k - c[1] * 10 * k;
        double nearest = 1e9;
        for (const auto& v : vectors)
            nearest =
                std::min({nearest, std::hypot(v[0] - x, v[1] - y), std::hypot(v[2] - x, v[3] - y)});
        EXPECT_LE(nearest, 1.0) << c[0] << "," << c[1];
    }
    // Drawn sharp at 1920 x 1440, every line lies on the reference's strokes within a device
    // pixel, and (the strokes being up to 3 device pixels wide) the reference's within two.
    ASSERT_EQ(run(program("sldraw"), {folder.file("out.sld"), folder.file("out.pdf")}).status, 0);
    auto without_fringe = [](Picture p) {
        for (uint32_t& c : p.rgb)
            if (((c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF)) < 3 * 96) c = 0;
        return p;
    };
    const Picture sharp = without_fringe(read_ppm_command(
        "pdftoppm -scale-to-x 1920 -scale-to-y 1440 '" + folder.file("out.pdf") + "'"));
    const Picture reference = without_fringe(read_ppm_command(
        "rsvg-convert -w 1920 -h 1440 -b black '" + svg + "' | pngtopnm 2>/dev/null"));
    ASSERT_EQ(sharp.width, 1920);
    ASSERT_EQ(reference.width, 1920);
    EXPECT_GE(lit_share_within(sharp, reference, 1), 0.99);
    EXPECT_GE(lit_share_within(reference, sharp, 2), 0.99);
}

// A thin stroke stays pixels where lines could not say it exactly: dashed, partly transparent,
// clipped, wider than a pixel, or under something drawn after it in pixels.
TEST(SvgImport, ThinStrokesThatLinesCannotSayStayPixels) {
    TempFolder folder;
    const std::string line = R"(<line x1="5.5" y1="20.25" x2="58.5" y2="27.75" stroke="#fff" )";
    const struct {
        const char* name;
        std::string body;
        bool lines;
    } cases[] = {
        {"plain", line + R"(stroke-width="0.08"/>)", true},
        {"dashed", line + R"(stroke-width="0.08" stroke-dasharray="1 0.5"/>)", false},
        {"half opaque", line + R"(stroke-width="0.08" stroke-opacity="0.5"/>)", false},
        {"in a group of half opacity",
         "<g opacity=\"0.5\">" + line + R"(stroke-width="0.08"/></g>)", false},
        {"clipped",
         R"(<clipPath id="c"><rect x="20" y="0" width="10" height="48"/></clipPath>)" + line +
             R"x(stroke-width="0.08" clip-path="url(#c)"/>)x",
         false},
        {"wide", line + R"(stroke-width="0.3"/>)", false},
        {"under a later fill of pixels",
         line + R"(stroke-width="0.08"/>)" +
             R"(<rect x="30" y="10" width="5" height="30" fill="#f00" fill-opacity="0.5"/>)",
         false},
        // A solid region is kept exact too, after the line: they keep their order.
        {"under a later solid region",
         line + R"(stroke-width="0.08"/>)" +
             R"(<rect x="30" y="10" width="5" height="30" fill="#f00"/>)",
         true},
        {"beside a later fill",
         line + R"(stroke-width="0.08"/>)" +
             R"(<rect x="30" y="35" width="5" height="10" fill="#f00"/>)",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string svg = folder.file("case.svg");
        write_text(svg, std::string(kSvgHead) + R"(width="640" height="480" viewBox="0 0 64 48">)" +
                            c.body + "</svg>\n");
        Imported r = import(folder, svg);
        ASSERT_EQ(r.run.status, 0) << r.run.err;
        EXPECT_GE(agreement(r.drawn, rsvg(svg)), 0.97);
        EXPECT_EQ(!slide_vectors(r.text).empty(), c.lines);
    }
}

// The fills of a slide's text form, each as its vertices.
std::vector<std::vector<int>> fills_of(const std::string& text) {
    std::vector<std::vector<int>> fills;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind;
        if (!(words >> kind) || kind != "fill") continue;
        std::vector<int> v;
        int n;
        while (words >> n)
            v.push_back(n);
        fills.push_back(v);
    }
    return fills;
}

// Whether a fill has a vertex between the pixels' centres (32 units a pixel).
bool between_pixels(const std::vector<int>& fill) {
    for (int v : fill)
        if (v % 32 != 0) return true;
    return false;
}

// A solid region is kept as fills between the pixels where nothing drawn in pixels after it lies
// on it; the slide drawn at 640 x 480 agrees with the reference as the pixels did.
TEST(SvgImport, SolidRegionsBecomeExactFillsUnlessSomethingInPixelsLiesOnThem) {
    TempFolder folder;
    const std::string disc = R"(<circle cx="20.3" cy="24.1" r="13.7" fill="#00f"/>)";
    const std::string ring =
        R"(<path fill-rule="evenodd" fill="#0a0" d="M40.13 8.37h20v30h-20zM45 13h10v20h-10z"/>)";
    const struct {
        const char* name;
        std::string body;
        bool exact;
    } cases[] = {
        {"a disc", disc, true},
        {"a square ring, even-odd", ring, true},
        {"a disc under a half-opaque square",
         disc + R"(<rect x="15" y="20" width="20" height="20" fill="#f00" fill-opacity="0.5"/>)",
         false},
        {"a disc beside a half-opaque square",
         disc + R"(<rect x="40" y="40" width="20" height="6" fill="#f00" fill-opacity="0.5"/>)",
         true},
        {"a half-opaque disc",
         R"(<circle cx="20.3" cy="24.1" r="13.7" fill="#00f" )"
         R"(fill-opacity="0.5"/>)",
         false},
        {"a clipped disc",
         R"(<clipPath id="c"><rect x="0" y="0" width="25" height="48"/></clipPath>)"
         R"x(<circle cx="20.3" cy="24.1" r="13.7" fill="#00f" clip-path="url(#c)"/>)x",
         false},
        // (small: its dithered colours are not the reference's)
        {"a disc of a gradient",
         R"(<linearGradient id="g"><stop offset="0" stop-color="#00f"/><stop offset="1" )"
         R"(stop-color="#0ff"/></linearGradient>)"
         R"x(<circle cx="20.3" cy="24.1" r="5" fill="url(#g)"/>)x",
         false},
        {"a wide round stroke",
         R"(<path d="M5 40L30 10L58 40" fill="none" stroke="#f0f" )"
         R"(stroke-width="3" stroke-linecap="round" )"
         R"(stroke-linejoin="round"/>)",
         true},
        {"a wide stroke of butt caps",
         R"(<path d="M5 40L30 10L58 40" fill="none" )"
         R"(stroke="#f0f" stroke-width="3"/>)",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string svg = folder.file("case.svg");
        write_text(svg, std::string(kSvgHead) + R"(width="640" height="480" viewBox="0 0 64 48">)" +
                            c.body + "</svg>\n");
        Imported r = import(folder, svg);
        ASSERT_EQ(r.run.status, 0) << r.run.err;
        bool exact = false;
        for (const std::vector<int>& f : fills_of(r.text))
            exact |= between_pixels(f);
        EXPECT_EQ(exact, c.exact);
        EXPECT_GE(agreement(r.drawn, rsvg(svg)), 0.97);
    }
}

TEST(SvgImport, TheAspectIsKeptUnlessStretchedAndColoursMayBeTheCadOnes) {
    TempFolder folder;
    write_text(folder.file("square.svg"),
               std::string(kSvgHead) + R"svg(viewBox="0 0 10 10"><rect width="10" height="10"
               fill="#ff7f00"/></svg>)svg");
    Imported kept = import(folder, folder.file("square.svg"));
    ASSERT_EQ(kept.run.status, 0);
    // Letterboxed: 480 pixels wide in the middle.
    EXPECT_FALSE(kept.drawn.lit(79, 240));
    EXPECT_TRUE(kept.drawn.lit(80, 240));
    EXPECT_TRUE(kept.drawn.lit(559, 240));
    EXPECT_FALSE(kept.drawn.lit(560, 240));
    Imported stretched = import(folder, folder.file("square.svg"), {"--stretch"});
    ASSERT_EQ(stretched.run.status, 0);
    EXPECT_TRUE(stretched.drawn.lit(0, 0));
    EXPECT_TRUE(stretched.drawn.lit(639, 479));
    // Orange is no colour of the 16, but the CAD index holds one near it.
    Imported wide = import(folder, folder.file("square.svg"), {"--colours", "256"});
    ASSERT_EQ(wide.run.status, 0);
    int cad = importer::slide_colour(0xFF7F00, importer::Colours::Cad256);
    EXPECT_GT(cad, 15);
    EXPECT_NE(wide.text.find("colour " + std::to_string(cad) + "\n"), std::string::npos);
    EXPECT_NE(
        kept.text.find("colour " +
                       std::to_string(importer::slide_colour(0xFF7F00, importer::Colours::Vga16)) +
                       "\n"),
        std::string::npos);
    // A slide for a screen of its own size is for the player's screen of that size, which shows
    // the CAD colours: it takes them unless told otherwise.
    Imported sized = import(folder, folder.file("square.svg"), {"--screen=1920x1080"});
    ASSERT_EQ(sized.run.status, 0) << sized.run.err;
    EXPECT_NE(sized.text.find("colour " + std::to_string(cad) + "\n"), std::string::npos);
    Imported sized16 =
        import(folder, folder.file("square.svg"), {"--screen=1920x1080", "--colours", "16"});
    ASSERT_EQ(sized16.run.status, 0) << sized16.run.err;
    EXPECT_EQ(sized16.text.find("colour " + std::to_string(cad) + "\n"), std::string::npos);
}

TEST(DxfImport, EveryEntityKindAsEzdxfWritesItLooksAsTheSameGeometryInSvg) {
    TempFolder folder;
    std::string dxf = folder.file("every.dxf"), svg = folder.file("every.svg");
    ASSERT_EQ(std::system(("/usr/bin/python3 " LUMIVOX_SOURCE_DIR
                           "/tests/importer/dxf_every_entity.py '" +
                           dxf + "'")
                              .c_str()),
              0);
    ASSERT_TRUE(dxf_reference(dxf, svg));
    Imported from_dxf = import(folder, dxf);
    ASSERT_EQ(from_dxf.run.status, 0) << from_dxf.run.err;
    Imported from_svg = import(folder, svg);
    ASSERT_EQ(from_svg.run.status, 0) << from_svg.run.err;
    EXPECT_GE(agreement(from_dxf.drawn, from_svg.drawn), 0.97);
    EXPECT_GE(agreement(from_dxf.drawn, rsvg(svg)), 0.97);
    expect_small_fills(from_dxf.text);
    // The CAD colour numbers of the 16 stay as they are; those above them become the nearest of
    // the 16 on VGA (which shows them all in light grey), and stay with the 256 colours.
    Imported wide = import(folder, dxf, {"--colours", "256"});
    ASSERT_EQ(wide.run.status, 0) << wide.run.err;
    for (int aci : {1, 2, 3, 4, 5, 6, 30, 200}) {
        EXPECT_NE(wide.text.find("colour " + std::to_string(aci) + "\n"), std::string::npos) << aci;
        int vga = aci < 16
                      ? aci
                      : importer::slide_colour(importer::shown_rgb(aci, importer::Colours::Cad256),
                                               importer::Colours::Vga16);
        EXPECT_NE(from_dxf.text.find("colour " + std::to_string(vga) + "\n"), std::string::npos)
            << aci;
    }
    for (int aci : {30, 200})
        EXPECT_EQ(from_dxf.text.find("colour " + std::to_string(aci) + "\n"), std::string::npos);
    // Every entity of the drawing is one the importer draws: nothing is said to be left out.
    EXPECT_TRUE(from_dxf.run.err.empty()) << from_dxf.run.err;
}

// Entities on mirrored and turned planes land where ezdxf puts them; a hatch keeps its colour on
// svga; the bytes after EOF are no part of the drawing.
TEST(DxfImport, EntitiesOnOtherPlanesLandWhereEzdxfPutsThem) {
    TempFolder folder;
    std::string dxf = folder.file("planes.dxf"), svg = folder.file("planes.svg");
    ASSERT_EQ(
        std::system(
            ("/usr/bin/python3 " LUMIVOX_SOURCE_DIR "/tests/importer/dxf_planes.py '" + dxf + "'")
                .c_str()),
        0);
    ASSERT_TRUE(dxf_reference(dxf, svg));
    Imported from_dxf = import(folder, dxf);
    ASSERT_EQ(from_dxf.run.status, 0) << from_dxf.run.err;
    Picture reference = rsvg(svg);
    EXPECT_GE(agreement(from_dxf.drawn, reference), 0.97);
    // Lines (the pattern hatches' too), which the agreement leaves out as edges, lie within a
    // pixel of ezdxf's, both ways.
    EXPECT_GE(lit_share_within(from_dxf.drawn, reference, 1), 0.97);
    EXPECT_GE(lit_share_within(reference, from_dxf.drawn, 1), 0.97);
    // The dimension is drawn from its block (and the arrow blocks defined after it), its text in
    // the stroke font: nothing is left out.
    EXPECT_TRUE(from_dxf.run.err.empty()) << from_dxf.run.err;
    Imported wide = import(folder, dxf, {"--colours", "256"});
    ASSERT_EQ(wide.run.status, 0) << wide.run.err;
    EXPECT_NE(wide.text.find("colour 114\n"), std::string::npos) << wide.text;
    // On VGA the hatch is the nearest of the 16 (a green), not the light grey VGA shows past them.
    const int green = importer::slide_colour(importer::shown_rgb(114, importer::Colours::Cad256),
                                             importer::Colours::Vga16);
    EXPECT_NE(green, 15);
    EXPECT_NE(from_dxf.text.find("colour " + std::to_string(green) + "\n"), std::string::npos);
}

// Each drawing of the folder (and below) imports and agrees with an independent rendering on at
// least `least` of its pixels; prints each share.
void try_real_drawings(const std::string& drawings, size_t at_least, double least) {
    TempFolder folder;
    std::vector<std::string> files;
    for (auto& e : fs::recursive_directory_iterator(drawings))
        if (e.path().extension() == ".svg" || e.path().extension() == ".dxf")
            files.push_back(e.path());
    std::sort(files.begin(), files.end());
    ASSERT_GE(files.size(), at_least);
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        bool svg = fs::path(file).extension() == ".svg";
        // Icons are drawn in black for a page: on a white page, as a browser shows them.
        Imported r = svg ? import(folder, file, {"--background", "white"}) : import(folder, file);
        Picture reference;
        if (svg) {
            reference = rsvg(file, "white");
        } else {
            EXPECT_TRUE(dxf_reference(file, folder.file("reference.svg")));
            reference = rsvg(folder.file("reference.svg"));
        }
        EXPECT_FALSE(reference.empty());
        // A drawing of nothing (a DXF with no entity) is refused as one, and is one.
        if (!svg && r.run.status == 1 && r.run.err.find("draws nothing") != std::string::npos) {
            EXPECT_EQ(reference.lit_count(), 0u) << r.run.err;
            std::printf("%-60s nothing to draw\n", fs::path(file).filename().c_str());
            continue;
        }
        EXPECT_EQ(r.run.status, 0) << r.run.err;
        double share = agreement(r.drawn, reference);
        EXPECT_GE(share, least);
        std::printf("%-60s %5.1f %%\n", fs::path(file).filename().c_str(), 100 * share);
    }
}

// A dozen drawings of other projects kept with the tests (their licences and origins beside
// them in tests/importer/real), and a graph as graphviz draws it.
TEST(RealDrawings, ADozenKeptWithTheTestsLookAsRsvgOrEzdxfDrawsThem) {
    try_real_drawings(LUMIVOX_SOURCE_DIR "/tests/importer/real", 12, 0.97);
    TempFolder folder;
    write_text(folder.file("graph.dot"), "digraph G { rankdir=LR; node [style=filled "
                                         "fillcolor=yellow]; start -> parse -> draw -> slide; "
                                         "parse -> refuse [color=red]; }");
    ASSERT_EQ(std::system(("mkdir -p " + folder.file("graphviz") + " && dot -Tsvg " +
                           folder.file("graph.dot") + " -o " + folder.file("graphviz/graph.svg"))
                              .c_str()),
              0);
    try_real_drawings(folder.file("graphviz"), 1, 0.97);
}

// The drawings of other projects in the shared folder beside the project (or another folder of
// them, the icon themes of the system, say, from LUMIVOX_REAL_DRAWINGS).
TEST(RealDrawings, EveryOneImportsAndLooksAsRsvgOrEzdxfDrawsIt) {
    const char* other = std::getenv("LUMIVOX_REAL_DRAWINGS");
    const std::string drawings = other ? other : kSharedDrawings;
    if (!fs::is_directory(drawings)) {
        std::printf("../shared/drawings is absent: the real drawings are not tried\n");
        GTEST_SKIP();
    }
    try_real_drawings(drawings, 50, 0.90);
}

// A region of 1,000 vertices with 10 holes, by the even-odd rule, against a pixel test of its
// own: the slide's fills cover exactly the pixels whose centres are inside.
TEST(FillSplitter, ARegionOfAThousandVerticesAndTenHolesIsCoveredExactly) {
    std::vector<importer::Ring> rings(1);
    for (int i = 0; i < 1000; ++i) {
        // The radius swings between 163 and 237, so the outline is jagged but never crosses
        // itself. Vertex 0 has r = 200 + 0 + 7 = 207 and lies at (609.8, 240). Near vertex 15 the
        // stretch by 1.4 takes x to about 649, past the right side of the screen, so cutting off
        // at the border is tried as well.
        double a = 2 * M_PI * i / 1000, r = 200 + 30 * std::sin(17 * a) + 7 * std::cos(61 * a);
        rings[0].push_back({320 + 1.4 * r * std::cos(a), 240 + r * std::sin(a)});
    }
    // 0.628 is about a tenth of a full turn, which spreads ten triangles evenly round an ellipse.
    // They stay inside the outline and clear of each other; by the even-odd rule, overlapping
    // holes would be filled again where they meet.
    for (int h = 0; h < 10; ++h) {
        double cx = 320 + 120 * std::cos(h * 0.628), cy = 240 + 100 * std::sin(h * 0.628);
        rings.push_back({{cx - 15, cy - 9.3}, {cx + 14.6, cy - 12}, {cx + 7, cy + 13.1}});
    }
    // Counts the edges that a ray to the right of the point crosses; an odd number means inside.
    // Starting j at the last vertex closes the ring. Because "above" is tested with > at both
    // ends, a vertex is not counted twice and a level edge is passed over, so the division never
    // has a zero below it.
    auto inside = [&](double x, double y) {
        bool in = false;
        for (const importer::Ring& r : rings)
            for (size_t i = 0, j = r.size() - 1; i < r.size(); j = i++)
                if ((r[i].y > y) != (r[j].y > y) &&
                    x < (r[j].x - r[i].x) * (y - r[i].y) / (r[j].y - r[i].y) + r[i].x)
                    in = !in;
        return in;
    };
    importer::Canvas canvas;
    canvas.fill(rings, importer::FillRule::EvenOdd, 3);
    tools::SldBytes slide = importer::slide_of(canvas);
    std::ostringstream text;
    std::string error;
    ASSERT_TRUE(tools::print_slide_text(slide.bytes(), text, error));
    expect_small_fills(text.str());

    HeadlessGraphics g("vga");
    ASSERT_TRUE(g.started);
    // fmemopen takes a pointer to non-const, but with "rb" the bytes are only read. They belong to
    // `slide`, which must outlive the stream.
    FILE* f = fmemopen(const_cast<uint8_t*>(slide.bytes().data()), slide.bytes().size(), "rb");
    show::draw_slide(f, -1);
    std::fclose(f);
    long wrong = 0, painted = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            // The middle of the pixel decides, hence the half added to each coordinate.
            bool expected = inside(x + 0.5, y + 0.5);
            painted += expected;
            // Any colour but 0 counts as painted, so this finds both missing and surplus pixels,
            // whatever colour was used.
            wrong += (HeadlessGraphics::pixel(x, y) != 0) != expected;
        }
    // Makes sure that the region really covers about a third of the screen or more; with an empty
    // one, zero wrong pixels would prove nothing.
    EXPECT_GT(painted, 100000);
    EXPECT_EQ(wrong, 0);
}

// A photograph as the tests make it: a smooth gradient across the screen with noise on it, so
// that every pixel is dithered, the same on every run.
importer::Canvas dithered_photograph(int width, int height) {
    importer::Canvas canvas(width, height);
    importer::Raster raster(canvas);
    uint32_t seed = 12345;
    auto noise = [&] {
        seed = seed * 1103515245 + 12345;
        return static_cast<int>(seed >> 16 & 15) - 8;
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            auto channel = [&](double v) {
                return static_cast<uint32_t>(std::clamp(static_cast<int>(v) + noise(), 0, 255));
            };
            const double u = static_cast<double>(x) / width, v = static_cast<double>(y) / height;
            raster.at(x, y) = 0xFF000000 | channel(40 + 180 * u) << 16 |
                              channel(200 - 120 * v) << 8 | channel(60 + 150 * u * v);
        }
    EXPECT_TRUE(importer::paint_raster(raster, importer::ImportOptions{}, canvas));
    return canvas;
}

// The player's screen after drawing the slide.
std::vector<uint8_t> drawn_pixels(const tools::SldBytes& slide) {
    FILE* f = fmemopen(const_cast<uint8_t*>(slide.bytes().data()), slide.bytes().size(), "rb");
    platform::graphics::clear_device();
    show::draw_slide(f, -1);
    std::fclose(f);
    return HeadlessGraphics::fb().pixels;
}

// A dithered photograph's slide: its two coats and its fills of three and four vertices draw
// exactly the canvas's pixels, the very pixels of the slide of every block a rectangle of four
// vertices, in a fraction of its bytes, on the screen of 640 x 480 and on one of 1920 x 1080;
// another reader of slides (netpbm's sldtoppm, which refuses a fill of fewer than three) reads it.
TEST(FillSplitter, ADitheredPhotographTakesAFewBytesAPixelAndDrawsItsPixelsExactly) {
    for (const auto& [width, height, adapter] :
         {std::tuple{640, 480, "vga"}, std::tuple{1920, 1080, "1920x1080"}}) {
        SCOPED_TRACE(adapter);
        const importer::Canvas canvas = dithered_photograph(width, height);
        const tools::SldBytes slide = importer::slide_of(canvas);

        // Every block a rectangle, as the slide was before it was painted in coats.
        tools::SldBytes rectangles;
        const int k = importer::slide_units_per_pixel(canvas), top = height - 1;
        rectangles.header(static_cast<int16_t>((width - 1) * k),
                          static_cast<int16_t>((height - 1) * k));
        for (const importer::Block& b : importer::split_into_blocks(canvas)) {
            rectangles.colour(static_cast<uint8_t>(b.colour));
            auto x1 = static_cast<int16_t>(b.x1 * k), x2 = static_cast<int16_t>(b.x2 * k);
            auto y1 = static_cast<int16_t>((top - b.y1) * k),
                 y2 = static_cast<int16_t>((top - b.y2) * k);
            rectangles.fill({{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}});
        }
        rectangles.end();

        const double pixels = static_cast<double>(width) * height;
        const double per_pixel = static_cast<double>(slide.bytes().size()) / pixels,
                     before = static_cast<double>(rectangles.bytes().size()) / pixels;
        std::printf("%s: %.2f bytes a pixel, %.2f as rectangles\n", adapter, per_pixel, before);
        EXPECT_LE(per_pixel, 12.0);
        EXPECT_LE(per_pixel, before / 1.8);
        {
            TempFolder folder;
            ASSERT_TRUE(slide.write("PHOTO.SLD"));
            EXPECT_EQ(command_output("sldtoppm -xsize 64 -ysize 48 PHOTO.SLD 2>&1 >/dev/null"), "");
        }

        HeadlessGraphics g(adapter);
        ASSERT_TRUE(g.started);
        ASSERT_EQ(HeadlessGraphics::fb().width, width);
        ASSERT_EQ(HeadlessGraphics::fb().height, height);
        platform::graphics::keep_drawn_vectors(true);
        const std::vector<uint8_t> ours = drawn_pixels(slide);
        // Drawn sharp at 2.5 times the screen, each colour its own index: every device pixel is
        // the colour of the screen pixel its centre lies in, whether that pixel's fill is of
        // one, two or four vertices, under a coat or over one.
        std::array<uint32_t, 256> indices{};
        for (uint32_t i = 0; i < 256; ++i)
            indices[i] = i;
        const int device_width = width * 5 / 2, device_height = height * 5 / 2;
        const std::vector<uint32_t> sharp =
            platform::backends::sharp_picture(platform::graphics::drawn_vectors(), indices, width,
                                              height, device_width, device_height);
        platform::graphics::keep_drawn_vectors(false);
        const std::vector<uint8_t> old = drawn_pixels(rectangles);
        const int most = platform::graphics::get_max_color();
        long wrong = 0, changed = 0, unsharp = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const size_t i = static_cast<size_t>(y) * width + x;
                wrong += ours[i] != core::screen_colour(canvas.at(x, y), most);
                changed += ours[i] != old[i];
            }
        for (int dy = 0; dy < device_height; ++dy)
            for (int dx = 0; dx < device_width; ++dx) {
                const int x = (2 * dx + 1) / 5, y = (2 * dy + 1) / 5;
                unsharp += sharp[static_cast<size_t>(dy) * device_width + dx] !=
                           ours[static_cast<size_t>(y) * width + x];
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(changed, 0);
        EXPECT_EQ(unsharp, 0);
    }
}

// A photograph smaller than the screen is dithered at its own pixels and enlarged: each 4 x 4
// block of the screen one colour, as the picture's pixel under it, and the slide a fraction of
// one dithered at the screen's pixels.
TEST(PictureImport, APhotographSmallerThanTheScreenIsDitheredAtItsOwnPixels) {
    TempFolder folder;
    const std::string photo = folder.file("small.png");
    ASSERT_EQ(std::system(("convert -size 160x120 gradient:'#30a050-#d0c040' -seed 5 -attenuate "
                           "0.4 +noise Uniform -depth 8 -type TrueColor " +
                           photo)
                              .c_str()),
              0);
    Imported small = import(folder, photo);
    ASSERT_EQ(small.run.status, 0) << small.run.err;
    EXPECT_NE(small.run.err.find("dithered to 16 colours"), std::string::npos) << small.run.err;
    const auto bytes = fs::file_size(folder.file("out.sld"));
    long split = 0;
    std::set<uint32_t> colours;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            split += small.drawn.at(x, y) != small.drawn.at(x / 4 * 4, y / 4 * 4);
            colours.insert(small.drawn.at(x, y));
        }
    EXPECT_EQ(split, 0);
    EXPECT_GE(colours.size(), 4u) << "dithered, not flat";
    ASSERT_EQ(
        std::system(("convert " + photo + " -scale 400% " + folder.file("large.png")).c_str()), 0);
    Imported large = import(folder, folder.file("large.png"));
    ASSERT_EQ(large.run.status, 0) << large.run.err;
    std::printf("slide of 160 x 120 enlarged: %ju bytes; of it at 640 x 480: %ju\n",
                static_cast<uintmax_t>(bytes),
                static_cast<uintmax_t>(fs::file_size(folder.file("out.sld"))));
    EXPECT_LT(bytes * 4, fs::file_size(folder.file("out.sld")));
}

TEST(PictureImport, AFlatPictureLooksAsItselfAndAPhotographDraws) {
    TempFolder folder;
    // 800 x 600 has the proportions of the screen, so the picture shrinks by 0.8 both ways without
    // borders, and a plain resize can serve as its reference.
    ASSERT_EQ(std::system(("convert -size 800x600 xc:black -fill '#ff0000' -draw 'circle 300,300 "
                           "300,100' -fill '#00ff00' -draw 'rectangle 500,50 780,250' -fill "
                           "white -draw 'polygon 450,550 780,350 780,580' " +
                           folder.file("flat.png"))
                              .c_str()),
              0);
    Imported flat = import(folder, folder.file("flat.png"));
    ASSERT_EQ(flat.run.status, 0) << flat.run.err;
    Picture reference = read_ppm_command("convert '" + folder.file("flat.png") +
                                         "' -resize 640x480 -depth 8 ppm:- 2>/dev/null");
    EXPECT_GE(agreement(flat.drawn, reference), 0.97);
    expect_small_fills(flat.text);

    ASSERT_EQ(
        std::system(
            ("convert -size 640x480 plasma:fractal -seed 7 " + folder.file("photo.jpg")).c_str()),
        0);
    // A photograph has hardly any even areas to compare, so no agreement is asked for: it must
    // import, light a good part of the screen and keep its fills small.
    Imported photo = import(folder, folder.file("photo.jpg"));
    ASSERT_EQ(photo.run.status, 0) << photo.run.err;
    EXPECT_GT(photo.drawn.lit_count(), 100000u);
    expect_small_fills(photo.text);
}

// Every format a desktop user has, each drawn as ImageMagick reads it; a photograph dithered at
// 16 colours is nearer the photograph in its local mean colour than one posterised.
TEST(PictureImport, EveryFormatImportsAndAPhotographIsDitheredNearerItsColours) {
    TempFolder folder;
    const std::string flat = folder.file("flat.png");
    ASSERT_EQ(std::system(("convert -size 400x300 xc:blue -fill yellow -draw 'rectangle 50,50 "
                           "250,200' -fill red -draw 'rectangle 260,100 380,280' " +
                           flat)
                              .c_str()),
              0);
    struct Case {
        const char* name;
        const char* conversion;
    };
    const Case cases[] = {
        {"cmyk.jpg", "-colorspace CMYK -quality 95"},
        {"deep.png", "-depth 16 -interlace PNG"},
        {"drawing.gif", ""},
        {"drawing.webp", "-define webp:lossless=true"},
        {"drawing.bmp", ""},
        {"drawing.tiff", "-compress lzw"},
        {"progressive.jpg", "-interlace JPEG -quality 95"},
    };
    Picture reference =
        read_ppm_command("convert '" + flat + "' -resize 640x480 -depth 8 ppm:- 2>/dev/null");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(std::system(
                      ("convert " + flat + " " + c.conversion + " " + folder.file(c.name)).c_str()),
                  0);
        Imported r = import(folder, folder.file(c.name));
        ASSERT_EQ(r.run.status, 0) << r.run.err;
        EXPECT_GE(agreement(r.drawn, reference), 0.97);
        EXPECT_EQ(r.run.err.find("dithered"), std::string::npos) << "a flat drawing is not";
    }
    const std::string photo = folder.file("photo.png");
    ASSERT_EQ(std::system(("convert -size 640x480 plasma:green-brown -seed 11 -blur 0x4 -depth 8 "
                           "-type TrueColor " +
                           photo)
                              .c_str()),
              0);
    Picture original = read_picture(photo);
    Imported dithered = import(folder, photo);
    ASSERT_EQ(dithered.run.status, 0) << dithered.run.err;
    EXPECT_NE(dithered.run.err.find("dithered to 16 colours"), std::string::npos)
        << dithered.run.err;
    Imported posterised = import(folder, photo, {"--dither=no"});
    ASSERT_EQ(posterised.run.status, 0) << posterised.run.err;
    // The mean colour of each 8 x 8 block against the photograph's.
    auto error = [&](const Picture& p) {
        double sum = 0;
        for (int by = 0; by < 480; by += 8)
            for (int bx = 0; bx < 640; bx += 8)
                for (int shift : {16, 8, 0}) {
                    double a = 0, b = 0;
                    for (int y = by; y < by + 8; ++y)
                        for (int x = bx; x < bx + 8; ++x) {
                            a += p.at(x, y) >> shift & 0xFF;
                            b += original.at(x, y) >> shift & 0xFF;
                        }
                    sum += std::fabs(a - b) / 64;
                }
        return sum / (80 * 60 * 3);
    };
    double with = error(dithered.drawn), without = error(posterised.drawn);
    std::printf("mean colour error: %.1f dithered, %.1f without\n", with, without);
    EXPECT_LT(with, 0.6 * without);
}

TEST(SldImport, InputThatIsNoDrawingIsRefusedAndNothingIsWrittenOrRead) {
    TempFolder folder;
    // Reading this would wait for a writer forever: a run that ends shows it was not opened.
    ASSERT_EQ(mkfifo(folder.file("outside.txt").c_str(), 0600), 0);
    std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY a \"haha\">";
    for (char c = 'b'; c <= 'k'; ++c)
        laughs += std::string("<!ENTITY ") + c + " \"&" + static_cast<char>(c - 1) + ";&" +
                  static_cast<char>(c - 1) + ";&" + static_cast<char>(c - 1) + ";\">";
    laughs += "]><svg xmlns=\"http://www.w3.org/2000/svg\"><text>&k;</text></svg>";
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"notes.txt", "just some words\n", "of no kind"},
        {"empty.svg", "", "is empty"},
        {"cut.svg", std::string(kSvgHead) + "><rect width=\"3\"", "well-formed"},
        {"notsvg.svg", "<html><body/></html>", "no SVG"},
        {"laughs.svg", laughs, "entit"},
        {"outside.svg",
         "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY x SYSTEM \"" + folder.file("outside.txt") +
             "\">]><svg xmlns=\"http://www.w3.org/2000/svg\"><text>&x;</text></svg>",
         "entities"},
        {"damaged.dxf", "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n 10\n1.5\n 20\n", "cut off"},
        {"binary.dxf", std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) + "xx", "binary"},
        {"damaged.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + "garbage", "PNG"},
        {"damaged.jpg", "\xFF\xD8\xFF\xE0 garbage", "JPEG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_text(folder.file(c.name), c.bytes);
        RunOptions quick;
        quick.timeout_seconds = 20;
        RunResult r =
            run(program("sldimport"), {folder.file(c.name), folder.file("out.sld")}, quick);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.name), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(folder.file("out.sld")));
        fs::remove(folder.file("out.sld"));
    }
    RunResult usage = run(program("sldimport"), {"--colours", "12", "a.svg", "b"});
    EXPECT_EQ(usage.status, 2);
    EXPECT_NE(usage.err.find("--colours takes 16 or 256: 12\nUsage: sldimport"), std::string::npos)
        << usage.err;
}

} // namespace

// TEXT and MTEXT in the stroke font, at their points, heights, rotations and alignments: inside
// a frame of 100 x 40 drawing units that fills the screen's width (6.4 pixels a unit, the frame
// from row 112 to 368), each text's pixels lie where its alignment puts it.
TEST(DxfImport, TextIsDrawnInTheStrokeFontWhereItsAlignmentPutsIt) {
    TempFolder folder;
    const std::string frame =
        "0\nLWPOLYLINE\n8\n0\n62\n1\n90\n4\n70\n1\n10\n0\n20\n0\n10\n100\n20\n0\n"
        "10\n100\n20\n40\n10\n0\n20\n40\n";
    // Left on the base line at (10, 5), 5 high; centred on (50, 20) in the middle, 4 high, as
    // MTEXT of two lines; right-aligned at (95, 30), 3 high; turned by 90 degrees at (5, 10).
    const std::string text = "0\nTEXT\n8\n0\n62\n2\n10\n10\n20\n5\n30\n0\n40\n5\n1\nLEFT\n";
    const std::string mtext = "0\nMTEXT\n8\n0\n62\n3\n10\n50\n20\n20\n30\n0\n40\n4\n71\n5\n"
                              "1\n{\\fArial|b1;MID}\\PDLE\n";
    const std::string right = "0\nTEXT\n8\n0\n62\n4\n10\n0\n20\n0\n30\n0\n40\n3\n1\nRIGHT\n72\n2\n"
                              "11\n95\n21\n30\n31\n0\n";
    const std::string turned = "0\nTEXT\n8\n0\n62\n5\n10\n5\n20\n10\n30\n0\n40\n3\n50\n90\n1\nUP\n";
    write_text(folder.file("text.dxf"), dxf_entities(frame + text + mtext + right + turned));
    Imported r = import(folder, folder.file("text.dxf"));
    ASSERT_EQ(r.run.status, 0) << r.run.err;
    EXPECT_TRUE(r.run.err.empty()) << r.run.err;
    auto box = [&](int colour) {
        uint32_t rgb = importer::shown_rgb(colour, importer::Colours::Vga16);
        int x0 = 640, y0 = 480, x1 = -1, y1 = -1;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (r.drawn.at(x, y) == rgb) {
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, y);
                    x1 = std::max(x1, x);
                    y1 = std::max(y1, y);
                }
        return std::array<int, 4>{x0, y0, x1, y1};
    };
    auto sx = [](double x) { return 6.4 * x; };
    auto sy = [](double y) { return 112 + 6.4 * (40 - y); };
    auto near = [](int a, double b, double slack) { return std::fabs(a - b) <= slack; };
    // LEFT: from x 10 on, base line y 5 to capital height y 10.
    auto left = box(2);
    EXPECT_TRUE(near(left[0], sx(10), 3) && near(left[3], sy(5), 3) && near(left[1], sy(10), 3))
        << left[0] << " " << left[1] << " " << left[3];
    EXPECT_GT(left[2], sx(20));
    // MID over DLE, centred on (50, 20): the block's middle there.
    auto mid = box(3);
    EXPECT_TRUE(near((mid[0] + mid[2]) / 2.0, sx(50), 6)) << mid[0] << " " << mid[2];
    EXPECT_TRUE(near((mid[1] + mid[3]) / 2.0, sy(20), 6)) << mid[1] << " " << mid[3];
    EXPECT_GT(mid[3] - mid[1], 6.4 * 8) << "two lines";
    // RIGHT ends at x 95.
    auto right_box = box(4);
    EXPECT_TRUE(near(right_box[2], sx(95), 3) && near(right_box[3], sy(30), 3))
        << right_box[2] << " " << right_box[3];
    // UP runs upwards from (5, 10): taller than wide, left of x 5 by its height.
    auto up = box(5);
    EXPECT_GT(up[3] - up[1], up[2] - up[0]);
    EXPECT_TRUE(near(up[3], sy(10), 3) && near(up[2], sx(5), 3)) << up[2] << " " << up[3];
}

// Blocks inserted in arrays within arrays multiply: a few hundred bytes asking for a million
// million lines are read in bounded memory, what passes the bound said to be left out.
TEST(DxfImport, InsertionsThatMultiplyPastWhatASlideCanHoldAreLeftOut) {
    TempFolder folder;
    auto block = [](const std::string& name, const std::string& body) {
        return "0\nBLOCK\n8\n0\n2\n" + name + "\n70\n0\n10\n0\n20\n0\n30\n0\n3\n" + name + "\n" +
               body + "0\nENDBLK\n8\n0\n";
    };
    auto insert = [](const std::string& name) {
        return "0\nINSERT\n8\n0\n2\n" + name +
               "\n10\n0\n20\n0\n30\n0\n70\n1000\n71\n1000\n44\n1\n45\n1\n";
    };
    const std::string line = "0\nLINE\n8\n0\n62\n1\n10\n0\n20\n0\n30\n0\n11\n1\n21\n1\n31\n0\n";
    write_text(folder.file("bomb.dxf"), "0\nSECTION\n2\nBLOCKS\n" + block("A", line) +
                                            block("B", insert("A")) + "0\nENDSEC\n" +
                                            "0\nSECTION\n2\nENTITIES\n" + insert("B") + line +
                                            "0\nENDSEC\n0\nEOF\n");
    Imported r = import(folder, folder.file("bomb.dxf"));
    ASSERT_EQ(r.run.status, 0) << r.run.err;
    EXPECT_NE(r.run.err.find("insertion past 2,000,000 points"), std::string::npos) << r.run.err;
    EXPECT_NE(r.text.find("vector"), std::string::npos) << "the drawing's own line is kept";
}

// Angles and sweeps of any size, as a damaged file may give them: the import ends, and what it
// can draw it draws.
TEST(DxfImport, AnglesOfAnySizeEndTheImport) {
    TempFolder folder;
    // An ellipse around (5, 5) whose start parameter is 1e300. The arc below starts at 1e116
    // degrees. At that size a double no longer changes when one turn is added or taken away, so a
    // loop bringing the angle into range turn by turn would never end.
    const std::string ellipse =
        "0\nELLIPSE\n8\n0\n62\n2\n10\n5\n20\n5\n30\n0\n11\n3\n21\n0\n31\n0\n"
        "40\n0.5\n41\n1e300\n42\n1\n";
    const std::string arc = "0\nARC\n8\n0\n62\n3\n10\n5\n20\n5\n30\n0\n40\n2\n50\n1e116\n51\n0\n";
    // An ordinary line after the two odd shapes; it gives the slide something to draw whatever
    // becomes of them.
    const std::string line = "0\nLINE\n8\n0\n62\n1\n10\n0\n20\n0\n30\n0\n11\n10\n21\n10\n31\n0\n";
    write_text(folder.file("far.dxf"),
               "0\nSECTION\n2\nENTITIES\n" + ellipse + arc + line + "0\nENDSEC\n0\nEOF\n");
    Imported r = import(folder, folder.file("far.dxf"));
    ASSERT_EQ(r.run.status, 0) << r.run.err;
    EXPECT_NE(r.text.find("vector"), std::string::npos) << r.text;
}

// A hatch's arc edge is drawn in the direction its group 73 gives. dxflib leaves that flag unset
// when the file gives none: the file the fuzz target found so (kept in tests/importer/hostile)
// ends with its word, where a sanitized build once stopped on the flag read as a bool.
TEST(DxfImport, AHatchArcIsDrawnInTheDirectionItsFileGives) {
    TempFolder folder;
    auto hatch = [](int direction) {
        return "0\nHATCH\n8\n0\n62\n3\n10\n0\n20\n0\n30\n0\n2\nSOLID\n70\n1\n71\n0\n91\n1\n"
               "92\n1\n93\n2\n72\n1\n10\n-10\n20\n0\n11\n10\n21\n0\n"
               "72\n2\n10\n0\n20\n0\n40\n10\n50\n0\n51\n180\n73\n" +
               std::to_string(direction) + "\n97\n0\n75\n0\n76\n1\n98\n0\n";
    };
    const std::string frame =
        "0\nLINE\n8\n0\n62\n1\n10\n-20\n20\n-20\n30\n0\n11\n20\n21\n20\n31\n0\n";
    write_text(folder.file("up.dxf"), dxf_entities(frame + hatch(1)));
    write_text(folder.file("down.dxf"), dxf_entities(frame + hatch(0)));
    Imported up = import(folder, folder.file("up.dxf"));
    ASSERT_EQ(up.run.status, 0) << up.run.err;
    Imported down = import(folder, folder.file("down.dxf"));
    ASSERT_EQ(down.run.status, 0) << down.run.err;
    EXPECT_NE(up.text.find("fill"), std::string::npos) << up.text;
    EXPECT_NE(up.text, down.text) << "the half disc above the line, or below it";

    // Path flags past any integer: the path is read as one of edges or not, never cast.
    std::string huge = hatch(1);
    huge.replace(huge.find("92\n1\n"), 5, "92\n2.4e54\n");
    write_text(folder.file("huge.dxf"), dxf_entities(frame + huge));
    Imported flags = import(folder, folder.file("huge.dxf"));
    EXPECT_EQ(flags.run.status, 0) << flags.run.err;

    Imported unset = import(folder, LUMIVOX_SOURCE_DIR
                            "/tests/importer/hostile/hatch-edge-without-direction.dxf");
    EXPECT_EQ(unset.run.status, 1);
    EXPECT_NE(unset.run.err.find("draws nothing"), std::string::npos) << unset.run.err;
}

namespace {

// The peak resident size in kilobytes that /usr/bin/time -v reports, or -1.
long peak_kilobytes(const std::string& report) {
    const std::string key = "Maximum resident set size (kbytes): ";
    size_t at = report.find(key);
    return at == std::string::npos ? -1 : std::stol(report.substr(at + key.size()));
}

// PNG's chunk checksum, so that a made-up header passes as a real one.
uint32_t png_crc(const std::string& bytes) {
    uint32_t c = 0xFFFFFFFF;
    for (unsigned char b : bytes) {
        c ^= b;
        for (int k = 0; k < 8; ++k)
            c = c & 1 ? 0xEDB88320 ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFF;
}

std::string big_endian(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

} // namespace

// Inputs made to hurt: each ends within the time a run is given, with a status and a word, and
// at its peak holds less than the budget of 256 MB and eight times its size.
TEST(SldImport, HostileInputsEndWithAMessageWithinTheMemoryBudget) {
    TempFolder folder;
    ASSERT_TRUE(fs::exists("/usr/bin/time")) << "the time package must be installed";
    const std::string line = "0\nLINE\n8\n0\n62\n1\n10\n0\n20\n0\n30\n0\n11\n1\n21\n1\n31\n0\n";
    std::string curves = std::string(kSvgHead) + "viewBox=\"0 0 1000 1000\">";
    while (curves.size() < 460'000)
        curves += "<path d=\"M10 10 C 900 10 10 900 990 990 A 400 300 0 1 1 20 500\" "
                  "fill=\"none\" stroke=\"red\" stroke-width=\"0.3\"/>";
    curves += "</svg>";
    std::string wide = std::string(kSvgHead) + "viewBox=\"0 0 640 480\"><polyline fill=\"none\" "
                                               "stroke=\"lime\" stroke-width=\"400\" points=\"";
    for (int i = 0; wide.size() < 100'000; ++i)
        wide += std::to_string(i * 37 % 640) + "," + std::to_string(i * 53 % 480) + " ";
    wide += "\"/></svg>";
    std::string uses = std::string(kSvgHead) + "viewBox=\"0 0 10 10\"><g id=\"a0\"><rect "
                                               "width=\"1\" height=\"1\" fill=\"red\"/></g>";
    for (int i = 1; i <= 12; ++i)
        uses += "<g id=\"a" + std::to_string(i) + "\">" + std::string(10, ' ') + [&] {
            std::string u;
            for (int k = 0; k < 10; ++k)
                u += "<use href=\"#a" + std::to_string(i - 1) + "\"/>";
            return u;
        }() + "</g>";
    uses += "</svg>";
    // A block holding itself, and blocks of ten insertions of the one below, eight deep.
    auto block = [](const std::string& name, const std::string& body) {
        return "0\nBLOCK\n8\n0\n2\n" + name + "\n70\n0\n10\n0\n20\n0\n" + body +
               "0\nENDBLK\n8\n0\n";
    };
    auto insert = [](const std::string& name) {
        return "0\nINSERT\n8\n0\n2\n" + name + "\n10\n1\n20\n1\n";
    };
    const std::string itself = "0\nSECTION\n2\nBLOCKS\n" + block("B", insert("B") + line) +
                               "0\nENDSEC\n" + dxf_entities(insert("B") + line);
    std::string fanned = block("L0", line);
    for (int level = 1; level <= 8; ++level) {
        std::string inserts;
        for (int k = 0; k < 10; ++k)
            inserts += insert("L" + std::to_string(level - 1));
        fanned += block("L" + std::to_string(level), inserts);
    }
    const std::string fan =
        "0\nSECTION\n2\nBLOCKS\n" + fanned + "0\nENDSEC\n" + dxf_entities(insert("L8") + line);
    std::string ihdr =
        "IHDR" + big_endian(32768) + big_endian(32768) + std::string("\x08\x06\0\0\0", 5);
    std::string huge_png = "\x89PNG\r\n\x1a\n" + big_endian(13) + ihdr + big_endian(png_crc(ihdr)) +
                           big_endian(2) + "IDAT\x78\x9c" + big_endian(png_crc("IDAT\x78\x9c")) +
                           big_endian(0) + "IEND" + big_endian(png_crc("IEND"));
    ASSERT_EQ(
        std::system(("convert -size 64x48 plasma:fractal -seed 5 " + folder.file("small.jpg") +
                     " && convert -size 800x600 plasma:fractal -seed 5 " + folder.file("whole.jpg"))
                        .c_str()),
        0);
    std::vector<uint8_t> jpeg = read_bytes(folder.file("small.jpg"));
    for (size_t i = 0; i + 8 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            jpeg[i + 5] = jpeg[i + 7] = 0x80;
            jpeg[i + 6] = jpeg[i + 8] = 0;
            break;
        }
    std::vector<uint8_t> whole = read_bytes(folder.file("whole.jpg"));
    ASSERT_EQ(mkfifo(folder.file("pipe.svg").c_str(), 0600), 0);
    struct Case {
        const char* name;
        std::string bytes;
        int status;
        const char* said;
    };
    const Case cases[] = {
        {"long-line.dxf", dxf_entities("0\nTEXT\n1\n" + std::string(1500, 'x') + "\n"), 1,
         "line of 1500 characters"},
        {"long-last-line.dxf", "0\nSECTION\n2\nENTITIES\n" + std::string(4000, '9'), 1, "line of"},
        // Too large for cairo to draw, as for rsvg-convert.
        {"far-circle.svg",
         std::string(kSvgHead) + "viewBox=\"0 0 10 10\"><circle r=\"1e308\" "
                                 "fill=\"red\"/></svg>",
         1, "draws nothing"},
        {"sizeless-circle.svg", std::string(kSvgHead) + "><circle r=\"1e308\"/></svg>", 1, "size"},
        // No size of its own and all it draws left of the origin, under a filter: librsvg
        // aborts on a viewport of no width (the fuzz target).
        {"behind-origin.svg",
         std::string(kSvgHead) +
             "height=\"n3i\"><defs><symbol id=\"s\" viewBox=\"2 0 2 2\"><circle r=\"1\" "
             "cx=\"1\" cy=\"1\"/></symbol><filter id=\"f\"/></defs><use href=\"#s\" "
             "width=\"20\" height=\"20\"/><path d=\"M0 0 L90 90\" filter=\"url(#f)\"/></svg>",
         1, "has no size"},
        // Drawn as the reference draws it: a faint sliver.
        {"skew.svg",
         std::string(kSvgHead) + "viewBox=\"0 0 10 10\"><rect width=\"5\" height=\"5\" "
                                 "fill=\"red\" transform=\"skewY(90)\"/></svg>",
         0, ""},
        {"spline.dxf", dxf_entities("0\nSPLINE\n74\n59000000\n"), 1, "declares 59000000"},
        {"lwpolyline.dxf", dxf_entities("0\nLWPOLYLINE\n90\n230000000\n10\n0\n20\n0\n"), 1,
         "declares 230000000"},
        {"negative-count.dxf", dxf_entities("0\nLWPOLYLINE\n90\n-5\n10\n0\n20\n0\n"), 1,
         "declares -5"},
        {"far-line.dxf", dxf_entities(line + "0\nLINE\n10\n1e308\n20\n0\n11\n0\n21\n1\n"), 0,
         "1 entity with coordinates beyond 1e15"},
        {"block-in-itself.dxf", itself, 0, "1 block inside itself"},
        {"fanned-blocks.dxf", fan, 0, "past 100,000 insertions"},
        {"only-far.dxf", dxf_entities("0\nLINE\n10\n1e308\n20\n0\n11\n0\n21\n1\n"), 1,
         "draws nothing"},
        {"curves.svg", curves, 0, ""},
        {"wide-strokes.svg", wide, 0, ""},
        {"use-bomb.svg", uses, 1, "cannot be"},
        {"huge.png", huge_png, 1, "32768 x 32768"},
        {"huge.jpg", std::string(jpeg.begin(), jpeg.end()), 1, "32768 x 32768"},
        {"cut.jpg", std::string(whole.begin(), whole.begin() + whole.size() / 2), 1,
         "cut-off JPEG"},
        // A BMP header claiming 4 GB of itself, and a GIF screen of 65535 x 65535: their loaders
        // would allocate that before asking the size.
        {"huge-header.bmp",
         std::string("BM\x3a\0\0\0\0\0\0\0\x36\x02\0\0\x28\0\0\xf8", 18) + std::string(40, '\0'), 1,
         "damaged BMP"},
        {"far-pixels.bmp",
         std::string("BM\x3a\0\0\0\0\0\0\0\x30\0\0\x30\x28\0\0\0", 18) + std::string(40, '\x01'), 1,
         "pixels begin past its end"},
        // 0xffffff44 colours: four bytes each wrap round to a 4 GB allocation (the fuzz target).
        {"wrapping-palette.bmp",
         std::string("BM:\0\0\0\0\0\0\0"
                     "6\0\0\0"
                     "8\0\0\0q\0\0\0\x01\x0a\0\0\0\x18\x01\0\0\0"
                     "\0\0\x04\0\0\0\0\0\0\0\0LEAD\xff\xff\xff",
                     50) +
             std::string(24, '\xff'),
         1, "palette runs past its end"},
        {"huge.gif", std::string("GIF89a\xff\xff\xff\xff\xf0\0\0", 13) + std::string(40, '\0'), 1,
         "65535 x 65535"},
        {"gzip-bomb.svgz", "", 1, "more than 64 MB"},
    };
    // A gzip stream of 100 MB of blanks, some 100 KB.
    ASSERT_EQ(std::system(("head -c 100000000 /dev/zero | tr '\\0' ' ' | gzip -c > " +
                           folder.file("gzip-bomb.svgz"))
                              .c_str()),
              0);
    std::vector<std::string> names;
    for (const Case& c : cases) {
        if (!c.bytes.empty()) write_text(folder.file(c.name), c.bytes);
        names.push_back(c.name);
    }
    struct Special {
        std::string path;
        const char* said;
    };
    const Special specials[] = {{"/dev/zero", "not a regular file"},
                                {folder.file("pipe.svg"), "not a regular file"}};
    RunOptions quick;
    quick.timeout_seconds = 30;
    // In the sanitizer build, freed memory is held back (256 MB of it) to catch its later use:
    // the peak measured is then the sanitizer's. A small quarantine measures the program's own.
    const char* asan = std::getenv("ASAN_OPTIONS");
    quick.env = {std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") +
                 "quarantine_size_mb=8:thread_local_quarantine_size_kb=64"};
    auto check = [&](const std::string& path, int status, const char* said) {
        SCOPED_TRACE(path);
        RunResult r =
            run("/usr/bin/time", {"-v", program("sldimport"), path, folder.file("out.sld")}, quick);
        EXPECT_EQ(r.status, status) << r.err.substr(0, 600);
        EXPECT_NE(r.err.find(said), std::string::npos) << r.err.substr(0, 600);
        if (status != 0) {
            EXPECT_NE(r.err.find("sldimport: "), std::string::npos) << r.err;
        }
        long size = fs::is_regular_file(path) ? static_cast<long>(fs::file_size(path)) : 0;
        long peak = peak_kilobytes(r.err);
        EXPECT_GT(peak, 0) << r.err;
        EXPECT_LT(peak, 256 * 1024 + 8 * size / 1024) << "kilobytes at the peak";
        std::printf("%-22s status %d, %6ld KB at the peak, %s\n", fs::path(path).filename().c_str(),
                    r.status, peak, r.err.substr(r.err.find("m:ss): ") + 7, 7).c_str());
        fs::remove(folder.file("out.sld"));
    };
    for (const Case& c : cases)
        check(folder.file(c.name), c.status, c.said);
    for (const Special& s : specials)
        check(s.path, 1, s.said);
}
