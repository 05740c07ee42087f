// sldraw's SVG and PDF at the slide's own precision: the coordinates they hold are the slide's
// mapped by the player's rule to a hundredth of a point, a page rendered four times larger is
// a sharp drawing of the slide at that size, and a fixed slide gives the golden bytes.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <sstream>
#include <string>
#include <vector>

#include "platform/backends/sharp_picture.h"
#include "tests/support/picture.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"
#include "tools/sld_writer.h"

using namespace testing_support;

namespace {

constexpr int kHighX = 32767, kHighY = 24575;

struct Line {
    double x1, y1, x2, y2; // page points, y from the top
    bool operator<(const Line& o) const {
        return std::tie(x1, y1, x2, y2) < std::tie(o.x1, o.y1, o.x2, o.y2);
    }
};

// The player's rule, unrounded: x * max_x / high_x, and max_y - y * max_y / high_y from the top.
double page_x(int x) {
    return x * 639.0 / kHighX;
}
double page_y(int y) {
    return 479 - y * 479.0 / kHighY;
}

// Lines between odd coordinates over the whole slide, from a fixed generator: a grid's two
// directions and lines at every slope.
std::vector<std::array<int16_t, 4>> odd_lines() {
    std::vector<std::array<int16_t, 4>> lines;
    uint32_t state = 12345;
    auto odd = [&](int high) {
        state = state * 1103515245u + 12345u;
        return static_cast<int16_t>((state >> 8) % static_cast<uint32_t>(high / 2) * 2 + 1);
    };
    for (int i = 0; i < 40; ++i) {
        const int16_t x = odd(kHighX), y = odd(kHighY);
        lines.push_back({x, 1, x, kHighY - 2});
        lines.push_back({1, y, kHighX - 2, y});
        lines.push_back({odd(kHighX), odd(kHighY), odd(kHighX), odd(kHighY)});
    }
    return lines;
}

void write_precise_slide(const std::string& path) {
    tools::SldBytes s;
    s.header(kHighX, kHighY).colour(7);
    for (const auto& l : odd_lines())
        s.vector(l[0], l[1], l[2], l[3]);
    ASSERT_TRUE(s.end().write(path));
}

std::vector<Line> expected_lines() {
    std::vector<Line> lines;
    for (const auto& l : odd_lines())
        lines.push_back({page_x(l[0]), page_y(l[1]), page_x(l[2]), page_y(l[3])});
    return lines;
}

// The numbers of a text, with what is not a number read as a separator.
std::vector<double> numbers_in(const std::string& text) {
    std::string spaced;
    for (char c : text)
        spaced += (std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-') ? c : ' ';
    std::istringstream in(spaced);
    std::vector<double> v;
    for (double d; in >> d;)
        v.push_back(d);
    return v;
}

// The stroked lines of an SVG from sldraw: each path's M x y L x y pairs through its group's
// matrix.
std::vector<Line> svg_lines(const std::string& svg) {
    std::vector<Line> lines;
    const size_t m = svg.find("matrix(");
    if (m == std::string::npos) return lines;
    const std::vector<double> t = numbers_in(svg.substr(m + 7, svg.find(')', m) - m - 7));
    if (t.size() != 6) return lines;
    for (size_t at = svg.find(" d=\"", m); at != std::string::npos;
         at = svg.find(" d=\"", at + 1)) {
        const std::vector<double> v =
            numbers_in(svg.substr(at + 4, svg.find('"', at + 4) - at - 4));
        for (size_t i = 0; i + 3 < v.size(); i += 4)
            lines.push_back({t[0] * v[i] + t[4], t[3] * v[i + 1] + t[5], t[0] * v[i + 2] + t[4],
                             t[3] * v[i + 3] + t[5]});
    }
    return lines;
}

// The stroked lines of a one-page PDF: each m and l through the matrix of the last cm, y turned
// to be from the top of the page.
std::vector<Line> pdf_lines(const std::string& path) {
    QPDF pdf;
    pdf.processFile(path.c_str());
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
    const std::shared_ptr<Buffer> data =
        pages.at(0).getObjectHandle().getKey("/Contents").getStreamData();
    std::istringstream in(
        std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize()));
    std::vector<double> operands;
    double a = 1, d = 1, e = 0, f = 0;
    std::vector<Line> lines;
    Line open{};
    for (std::string token; in >> token;) {
        if (std::isdigit(static_cast<unsigned char>(token[0])) || token[0] == '-' ||
            token[0] == '.') {
            operands.push_back(std::stod(token));
            continue;
        }
        if (token == "cm" && operands.size() == 6) {
            a = operands[0];
            d = operands[3];
            e = operands[4];
            f = operands[5];
        } else if (token == "m" && operands.size() == 2) {
            open.x1 = a * operands[0] + e;
            open.y1 = 480 - (d * operands[1] + f);
        } else if (token == "l" && operands.size() == 2) {
            open.x2 = a * operands[0] + e;
            open.y2 = 480 - (d * operands[1] + f);
            lines.push_back(open);
        }
        operands.clear();
    }
    return lines;
}

// Each line found has a line expected at each end to a hundredth of a point, and as many.
void expect_same_lines(std::vector<Line> found, std::vector<Line> expected) {
    ASSERT_EQ(found.size(), expected.size());
    std::sort(found.begin(), found.end());
    std::sort(expected.begin(), expected.end());
    for (size_t i = 0; i < found.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(found[i].x1, expected[i].x1, 0.005);
        EXPECT_NEAR(found[i].y1, expected[i].y1, 0.005);
        EXPECT_NEAR(found[i].x2, expected[i].x2, 0.005);
        EXPECT_NEAR(found[i].y2, expected[i].y2, 0.005);
    }
}

std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The slide drawn sharp at `scale` times the screen: one device pixel a line, through the
// device pixels its exactly mapped line passes.
Picture sharp_drawing(int scale) {
    platform::graphics::DrawnVectors v;
    for (const Line& l : expected_lines()) {
        v.shapes.push_back({static_cast<uint32_t>(v.points.size()), 2, 7, 0});
        v.points.push_back({static_cast<int>(l.x1 * scale), static_cast<int>(l.y1 * scale)});
        v.points.push_back({static_cast<int>(l.x2 * scale), static_cast<int>(l.y2 * scale)});
    }
    std::array<uint32_t, 256> colours{};
    colours[7] = 0xFFAAAAAA;
    Picture p;
    p.width = 640 * scale;
    p.height = 480 * scale;
    for (uint32_t c :
         platform::backends::sharp_picture(v, colours, p.width, p.height, p.width, p.height))
        p.rgb.push_back(c & 0xFFFFFF);
    return p;
}

// A renderer's pixels lit at least a quarter: the faintest of its smoothing left out.
Picture without_fringe(Picture p) {
    for (uint32_t& c : p.rgb)
        if (std::max({c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF}) < 0x40) c = 0;
    return p;
}

} // namespace

TEST(VectorPrecision, CoordinatesAreTheSlidesMappedByThePlayersRuleToAHundredthOfAPoint) {
    TempFolder folder;
    write_precise_slide("FINE.SLD");
    for (const char* picture : {"FINE.svg", "FINE.pdf"}) {
        SCOPED_TRACE(picture);
        RunResult r = run(program("sldraw"), {"FINE.SLD", picture});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string name = picture;
        expect_same_lines(name.back() == 'g' ? svg_lines(file_bytes(name)) : pdf_lines(name),
                          expected_lines());
    }
}

// A PDF line is a hairline, one device pixel at any size. An SVG line is one pixel of the page:
// a browser keeps it one pixel of the screen, librsvg (which does not take the vector effect)
// widens it with the page, so there it is within half its scaled width of the sharp line. A line
// of the slide's own width would be a fiftieth of a pixel there, and not be seen.
TEST(VectorPrecision, APageRenderedLargerIsTheSlideDrawnSharpAtThatSize) {
    TempFolder folder;
    write_precise_slide("FINE.SLD");
    const struct {
        const char* picture;
        std::string render;
        int scale, within;
    } cases[] = {
        {"FINE.pdf", "pdftoppm -r 288 FINE.pdf", 4, 1},
        {"FINE.svg", "rsvg-convert -w 640 -h 480 -b black -f png FINE.svg | pngtopnm", 1, 1},
        {"FINE.svg", "rsvg-convert -w 2560 -h 1920 -b black -f png FINE.svg | pngtopnm", 4, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.render);
        const Picture sharp = sharp_drawing(c.scale);
        ASSERT_EQ(run(program("sldraw"), {"FINE.SLD", c.picture}).status, 0);
        const Picture large = without_fringe(read_ppm_command(c.render));
        ASSERT_EQ(large.width, 640 * c.scale);
        ASSERT_EQ(large.height, 480 * c.scale);
        EXPECT_GE(lit_share_within(sharp, large, 1), 0.99);
        EXPECT_GE(lit_share_within(large, sharp, c.within), 0.99);
    }
}

// A slide of every kind of record. The golden copies were written once by sldraw; a change of
// the writers that changes a byte shows here. For a change meant, LUMIVOX_WRITE_GOLDEN=1 makes
// them again.
TEST(VectorPrecision, AFixedSlideGivesTheGoldenBytes) {
    TempFolder folder;
    tools::SldBytes s;
    s.header(4000, 3000).colour(1).rectangle(101, 99, 3899, 2901);
    s.vector(0, 0, 3999, 2999).offset_vector(10, -7, 30, 3).endpoint_vector(-20, 15);
    s.colour(14).fill({{500, 500}, {1300, 500}, {1300, 1301}, {500, 1301}});
    s.colour(4).text(600, 2000, 250, "Lumivox");
    ASSERT_TRUE(s.end().write("FIXED.SLD"));
    for (const char* picture : {"fixed_slide.svg", "fixed_slide.pdf"}) {
        SCOPED_TRACE(picture);
        ASSERT_EQ(run(program("sldraw"), {"FIXED.SLD", picture}).status, 0);
        const std::string golden_path =
            std::string(LUMIVOX_SOURCE_DIR) + "/tests/exporter/golden/" + picture;
        if (std::getenv("LUMIVOX_WRITE_GOLDEN"))
            std::ofstream(golden_path, std::ios::binary) << file_bytes(picture);
        const std::string golden = file_bytes(golden_path);
        ASSERT_FALSE(golden.empty());
        EXPECT_TRUE(file_bytes(picture) == golden) << "sldraw's " << picture << " has changed";
    }
}
