// Real slides from CAD programs: each draws, and agrees with netpbm's sldtoppm at the same size.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>

#include "show/slide_renderer.h"
#include "tests/show/headless_graphics.h"
#include "tests/support/picture.h"

using namespace testing_support;

namespace {

// netpbm's rendering at 640 x 480; empty when sldtoppm is missing.
Picture reference(const std::string& slide) {
    return read_ppm_command("sldtoppm -width 640 -height 480 '" + slide + "' 2>/dev/null");
}

// Ours on the VGA screen, in its colours.
Picture ours(const std::string& slide) {
    HeadlessGraphics g("vga");
    FILE* f = std::fopen(slide.c_str(), "rb");
    show::draw_slide(f, -1);
    std::fclose(f);
    const auto& fb = HeadlessGraphics::fb();
    Picture p;
    p.width = fb.width;
    p.height = fb.height;
    for (uint8_t index : fb.pixels)
        p.rgb.push_back(index ? platform::graphics::palette_rgb(fb, index) : 0);
    return p;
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
        Picture theirs = reference(slide);
        ASSERT_EQ(theirs.width, 640) << "sldtoppm (netpbm) must be installed";
        Picture mine = ours(slide);
        double one = std::min(lit_share_within(mine, theirs, 1), lit_share_within(theirs, mine, 1));
        double two = std::min(lit_share_within(mine, theirs, 2), lit_share_within(theirs, mine, 2));
        std::printf("%-50s lit %7zu / %7zu  within 1: %.4f  within 2: %.4f\n",
                    std::filesystem::path(slide).filename().c_str(), mine.lit_count(),
                    theirs.lit_count(), one, two);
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
