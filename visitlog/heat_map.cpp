// Heat maps drawn on the headless screen: the slide by the show's own renderer, the clicks
// counted per pixel and spread by a blur, then painted in bands: on the background whole, over
// the slide's own pixels on every other one, so that the slide stays visible through the heat.
#include "visitlog/heat_map.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "core/loaded_show.h"
#include "core/replacing_file.h"
#include "core/shown_text.h"
#include "platform/backends/headless_host.h"
#include "platform/graphics/bgi.h"
#include "platform/graphics/png_writer.h"
#include "show/graphics_startup.h"
#include "show/slide_renderer.h"

namespace visitlog {

namespace {

namespace gfx = platform::graphics;

// How far a click's heat reaches, in pixels: about a fingertip on a kiosk's screen.
constexpr int kBlurRadius = 8; // three box blurs of this radius come near a Gaussian
constexpr int kMissMark = 3;   // the half width of a miss's cross

// A position in ten-thousandths of the screen as the player converts it to a pixel.
int to_pixel(int32_t at, int max) {
    return static_cast<int>(std::clamp<int64_t>(int64_t{at} * max / 10000, 0, max));
}

// One pass of a box blur along rows (step 1) or columns (step width).
void box_blur(std::vector<double>& v, int width, int height, bool rows) {
    std::vector<double> out(v.size(), 0.0);
    const int length = rows ? width : height, lines = rows ? height : width;
    for (int line = 0; line < lines; ++line) {
        auto at = [&](int i) -> double& {
            return rows ? v[static_cast<size_t>(line) * width + i]
                        : v[static_cast<size_t>(i) * width + line];
        };
        auto out_at = [&](int i) -> double& {
            return rows ? out[static_cast<size_t>(line) * width + i]
                        : out[static_cast<size_t>(i) * width + line];
        };
        double sum = 0;
        for (int i = 0; i < std::min(kBlurRadius, length); ++i)
            sum += at(i);
        for (int i = 0; i < length; ++i) {
            if (i + kBlurRadius < length) sum += at(i + kBlurRadius);
            if (i - kBlurRadius - 1 >= 0) sum -= at(i - kBlurRadius - 1);
            out_at(i) = sum;
        }
    }
    v.swap(out);
}

void paint_heat(gfx::Framebuffer& fb, const std::vector<std::pair<int32_t, int32_t>>& clicks) {
    if (clicks.empty()) return;
    const int w = fb.width, h = fb.height;
    std::vector<double> heat(static_cast<size_t>(w) * h, 0.0);
    for (const auto& [x, y] : clicks)
        heat[static_cast<size_t>(to_pixel(y, h - 1)) * w + to_pixel(x, w - 1)] += 1.0;
    for (int pass = 0; pass < 3; ++pass) {
        box_blur(heat, w, h, true);
        box_blur(heat, w, h, false);
    }
    const double hottest = *std::max_element(heat.begin(), heat.end());
    if (hottest <= 0) return;
    constexpr int kBands = static_cast<int>(std::size(kHeatColours));
    for (size_t i = 0; i < heat.size(); ++i) {
        // The coolest band starts at a twentieth of the hottest spot, so that a lone click among
        // thousands still shows.
        const double share = heat[i] / hottest;
        if (share < 0.05) continue;
        // Over the slide's own pixels the heat takes every other one, so a filled button
        // under a hot spot still shows.
        const size_t x = i % static_cast<size_t>(w), y = i / static_cast<size_t>(w);
        if (fb.pixels[i] != 0 && (x + y) % 2) continue;
        const int band = std::min(kBands - 1, static_cast<int>(share * kBands));
        fb.pixels[i] = static_cast<uint8_t>(kHeatColours[band]);
    }
}

void mark_misses(gfx::Framebuffer& fb, const std::vector<std::pair<int32_t, int32_t>>& misses) {
    for (const auto& [mx, my] : misses) {
        const int x = to_pixel(mx, fb.width - 1), y = to_pixel(my, fb.height - 1);
        for (int d = -kMissMark; d <= kMissMark; ++d)
            for (int sign : {1, -1}) {
                const int px = x + d, py = y + sign * d;
                if (px >= 0 && px < fb.width && py >= 0 && py < fb.height)
                    fb.pixels[static_cast<size_t>(py) * fb.width + px] =
                        static_cast<uint8_t>(kMissColour);
            }
    }
}

} // namespace

bool write_heat_maps(const VisitSummary& s, const std::string& show_name, const std::string& folder,
                     std::string& problem) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        problem = "can't make the folder " + core::printable(folder) + ": " + error.message();
        return false;
    }
    platform::backends::install_headless_host();
    if (!show::start_graphics()) {
        problem = "no graphics mode (LUMIVOX_ADAPTER)";
        return false;
    }
    core::LoadedShow show;
    show.adopt(show_name);
    for (const auto& [number, slide] : s.slides) {
        std::vector<std::pair<int32_t, int32_t>> clicks;
        for (auto area = s.areas.lower_bound({number, INT32_MIN});
             area != s.areas.end() && area->first.first == number; ++area)
            clicks.insert(clicks.end(), area->second.click_points.begin(),
                          area->second.click_points.end());
        const core::SlideBytes& bytes = show.slide_named(slide.name);
        if (!bytes.opened()) {
            problem = "can't find slide file " + core::printable(bytes.shown);
            return false;
        }
        gfx::clear_device();
        show::draw_slide(bytes.bytes, -1);
        gfx::Framebuffer& fb = gfx::framebuffer();
        paint_heat(fb, clicks);
        mark_misses(fb, slide.miss_points);
        const std::string path = folder + "/slide-" + std::to_string(number) + ".png";
        core::ReplacingFile picture(path, core::Naming::Host);
        if (!picture.ready() || !gfx::write_png(fb, picture.temporary()) || !picture.commit()) {
            problem = "can't write " + core::printable(path) + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

} // namespace visitlog
