// Real slides from CAD programs: each draws, and agrees with netpbm's sldtoppm at the same size.
#include "headless_graphics.h"

#include <picture.h>

#include <slide_renderer.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>

using namespace testing_support;

namespace {

struct Bitmap {
    int width = 0, height = 0;
    std::vector<bool> lit;
    bool at(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height &&
               lit[static_cast<size_t>(y) * width + x];
    }
    size_t count() const { return static_cast<size_t>(std::count(lit.begin(), lit.end(), true)); }
};

// netpbm's rendering at 640 x 480 as lit and unlit pixels; empty when sldtoppm is missing.
Bitmap reference(const std::string& slide) {
    Picture p = read_ppm_command("sldtoppm -width 640 -height 480 '" + slide + "' 2>/dev/null");
    Bitmap b;
    b.width = p.width;
    b.height = p.height;
    for (uint32_t rgb : p.rgb)
        b.lit.push_back(rgb != 0);
    return b;
}

Bitmap ours(const std::string& slide) {
    HeadlessGraphics g("vga");
    FILE* f = std::fopen(slide.c_str(), "rb");
    show::draw_slide(f, -1);
    std::fclose(f);
    Bitmap b;
    b.width = 640;
    b.height = 480;
    for (uint8_t p : HeadlessGraphics::fb().pixels)
        b.lit.push_back(p != 0);
    return b;
}

// The share of a's lit pixels that have a lit pixel of b within `radius` pixels.
double covered(const Bitmap& a, const Bitmap& b, int radius) {
    size_t lit = 0, near = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            if (!a.at(x, y)) continue;
            ++lit;
            bool found = false;
            for (int dy = -radius; dy <= radius && !found; ++dy)
                for (int dx = -radius; dx <= radius && !found; ++dx)
                    found = b.at(x + dx, y + dy);
            near += found;
        }
    return lit ? static_cast<double>(near) / lit : 1.0;
}

// The slides of a folder and those below it.
std::vector<std::string> slides_under(const std::string& folder) {
    std::vector<std::string> slides;
    for (auto& e : std::filesystem::recursive_directory_iterator(folder))
        if (e.path().extension() == ".sld") slides.push_back(e.path());
    std::sort(slides.begin(), slides.end());
    return slides;
}

// The measure: the share of lit pixels of each picture that the other one lights within one
// pixel. A slide agrees when both shares are at least 97%, and at least the given share of the
// slides must agree. sldtoppm scales by the number of dots (high + 1) where we scale by the high
// dot itself, so on slides of small extents its lines sit up to two pixels from ours: every slide
// must still agree within two pixels.
void expect_like_netpbm(const std::vector<std::string>& slides, double agreeing_share) {
    const double kThreshold = 0.97;
    size_t agreeing = 0;
    for (const std::string& slide : slides) {
        SCOPED_TRACE(slide);
        Bitmap theirs = reference(slide);
        ASSERT_EQ(theirs.width, 640) << "sldtoppm (netpbm) must be installed";
        Bitmap mine = ours(slide);
        double one = std::min(covered(mine, theirs, 1), covered(theirs, mine, 1));
        double two = std::min(covered(mine, theirs, 2), covered(theirs, mine, 2));
        std::printf("%-50s lit %7zu / %7zu  within 1: %.4f  within 2: %.4f\n",
                    std::filesystem::path(slide).filename().c_str(), mine.count(), theirs.count(),
                    one, two);
        EXPECT_GE(two, kThreshold);
        if (one >= kThreshold) ++agreeing;
    }
    EXPECT_GE(static_cast<double>(agreeing), agreeing_share * static_cast<double>(slides.size()));
}

// The sets without a licence to copy them: LUMIVOX_REAL_SLIDES, else the folder beside the
// project; empty when neither is there.
std::string unlicensed_slides() {
    const char* given = std::getenv("LUMIVOX_REAL_SLIDES");
    std::string folder = given && *given ? given : LUMIVOX_SHARED_SLIDES;
    return std::filesystem::is_directory(folder) ? folder : std::string();
}

// On svga, the colour of every pixel both pictures light: the share where they agree. The
// colours of today's CAD programs are far above 15; both draw them in the CAD colour index. As
// the two scalings part by a pixel or two (see above), where two colours meet a pixel agrees
// when netpbm has its colour there or at a neighbour.
void expect_colours_like_netpbm(const std::vector<std::string>& slides) {
    for (const std::string& slide : slides) {
        SCOPED_TRACE(slide);
        Picture theirs =
            read_ppm_command("sldtoppm -xsize 640 -ysize 480 '" + slide + "' 2>/dev/null");
        ASSERT_EQ(theirs.width, 640) << "sldtoppm (netpbm) must be installed";
        HeadlessGraphics g("svga");
        FILE* f = std::fopen(slide.c_str(), "rb");
        show::draw_slide(f, -1);
        std::fclose(f);
        const auto& fb = HeadlessGraphics::fb();
        size_t shared = 0, same = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                const uint8_t index = fb.at(x, y);
                if (!index || !theirs.lit(x, y)) continue;
                ++shared;
                const uint32_t mine = platform::graphics::palette_rgb(fb, index);
                bool found = false;
                for (int dy = -1; dy <= 1 && !found; ++dy)
                    for (int dx = -1; dx <= 1 && !found; ++dx) {
                        const int tx = x + dx, ty = y + dy;
                        found =
                            tx >= 0 && ty >= 0 && tx < 640 && ty < 480 && theirs.at(tx, ty) == mine;
                    }
                same += found;
            }
        const double share = shared ? static_cast<double>(same) / shared : 1.0;
        std::printf("%-50s shared %7zu  same colour %.4f\n",
                    std::filesystem::path(slide).filename().c_str(), shared, share);
        EXPECT_GE(share, 0.99);
    }
}

} // namespace

TEST(RealSlides, OnSvgaTheirColoursAreTheCadColoursNetpbmDraws) {
    std::vector<std::string> slides = slides_under(LUMIVOX_OWN_SLIDES);
    if (std::string folder = unlicensed_slides(); !folder.empty())
        for (const std::string& s : slides_under(folder))
            if (s.find("/velisp/") == std::string::npos) slides.push_back(s);
    expect_colours_like_netpbm(slides);
}

TEST(RealSlides, TheProjectsOwnDrawLikeNetpbm) {
    std::vector<std::string> slides = slides_under(LUMIVOX_OWN_SLIDES);
    ASSERT_GE(slides.size(), 6u);
    // Half of these are drawn on extents so small that the two scalings part by two pixels.
    expect_like_netpbm(slides, 0.5);
}

TEST(RealSlides, TheUnlicensedSetsDrawLikeNetpbm) {
    std::string folder = unlicensed_slides();
    if (folder.empty()) {
        // CI always has them: there, a missing folder is a fault, not a reason to skip.
        const char* ci = std::getenv("CI");
        ASSERT_FALSE(ci && *ci) << "CI must have the real slides in " << LUMIVOX_SHARED_SLIDES;
        GTEST_SKIP() << "the unlicensed real slides are not here (" << LUMIVOX_SHARED_SLIDES
                     << " is absent and LUMIVOX_REAL_SLIDES unset): skipped";
    }
    std::vector<std::string> slides;
    for (const std::string& s : slides_under(folder))
        if (s.find("/velisp/") == std::string::npos) slides.push_back(s);
    ASSERT_GE(slides.size(), 9u);
    expect_like_netpbm(slides, 0.8);
}
