// Flat regions keep their nearest colour, so that drawings stay whole fills; only what varies
// from pixel to pixel (gradients, photographs, soft edges) is dithered, Floyd and Steinberg's
// weights carried only between such pixels.
#include "importer/raster.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "importer/palette.h"

namespace importer {

namespace {

// A colour of this share of the painted pixels is a large region's.
constexpr double kFlatShare = 0.01;
// A picture whose flat pixels cover this share of it is a drawing: not dithered at all.
constexpr double kDrawingShare = 0.90;
// A drawing has no more colours of large regions than this.
constexpr long kMostFlatColours = 32;

struct Rgb {
    float r, g, b;
};

uint32_t packed(const Rgb& c) {
    auto channel = [](float v) {
        return static_cast<uint32_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f);
    };
    return channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b);
}

// Nearest slide colours, remembered for each colour met; a dithered pixel's by its 15-bit colour
// (the diffused error makes good what the few bits lose).
class NearestColours {
  public:
    explicit NearestColours(Colours colours) : m_colours(colours), m_coarse(1 << 15, -1) {}
    int operator()(uint32_t rgb) {
        // Neighbouring pixels are mostly alike.
        if (rgb == m_last) return m_last_colour;
        auto [at, added] = m_cache.try_emplace(rgb, 0);
        if (added) at->second = slide_colour(rgb, m_colours);
        m_last = rgb;
        return m_last_colour = at->second;
    }
    int coarse(uint32_t rgb) {
        uint32_t key = (rgb >> 9 & 0x7C00) | (rgb >> 6 & 0x3E0) | (rgb >> 3 & 0x1F);
        if (m_coarse[key] < 0) m_coarse[key] = slide_colour(rgb, m_colours);
        return m_coarse[key];
    }

  private:
    Colours m_colours;
    std::unordered_map<uint32_t, int> m_cache;
    std::vector<int> m_coarse;
    uint32_t m_last = 0xFFFFFFFF;
    int m_last_colour = 0;
};

// How much farther than the nearest colour the colour of the pixel to the left may be and still
// be taken again: a slide draws a run of one colour as one fill, and the error carried on makes
// good the difference, so that a dithered photograph's runs grow longer (its slide a quarter
// smaller) while its local mean colour hardly moves (measured on photographs at 0 to 60: 30
// keeps the mean error of 8 x 8 blocks within a twentieth of what it is when the nearest is
// taken; more draws streaks across saturated colours).
constexpr float kRunBias = 30;

float distance(uint32_t a, uint32_t b) {
    auto channel = [&](int shift) {
        return static_cast<float>(static_cast<int>(a >> shift & 0xFF) -
                                  static_cast<int>(b >> shift & 0xFF));
    };
    const float r = channel(16), g = channel(8), bl = channel(0);
    return std::sqrt(r * r + g * g + bl * bl);
}

// A pixel of a flat region: one of its neighbours across and one of those above and below have
// its very colour (a gradation or a photograph changes from pixel to pixel in some direction).
bool locally_flat(const std::vector<uint32_t>& shade, int width, int height, int x, int y) {
    const int w = width, h = height;
    const size_t i = static_cast<size_t>(y) * w + x;
    const uint32_t c = shade[i];
    bool across = (x > 0 && shade[i - 1] == c) || (x + 1 < w && shade[i + 1] == c);
    bool along = (y > 0 && shade[i - w] == c) || (y + 1 < h && shade[i + w] == c);
    return across && along;
}

} // namespace

bool paint_raster(const Raster& raster, const ImportOptions& options, Canvas& canvas) {
    const int w = raster.width, h = raster.height;
    const uint32_t bg = options.background.value_or(0);
    constexpr uint32_t kUnpainted = 0xFFFFFFFF;
    // Each pixel laid over the background, as 0xRRGGBB, or unpainted.
    std::vector<uint32_t> shade(raster.argb.size(), kUnpainted);
    std::unordered_map<uint32_t, long> counts;
    long painted_count = 0;
    // Half covered is painted; a drawing all fainter than that (symbols drawn at a third of their
    // opacity) is painted where it is at least half its most.
    uint32_t most = 0;
    for (uint32_t p : raster.argb)
        most = std::max(most, p >> 24);
    const uint32_t least_alpha = std::clamp<uint32_t>(most / 2, 1, 128);
    uint32_t last = kUnpainted;
    long* last_count = nullptr;
    for (size_t i = 0; i < raster.argb.size(); ++i) {
        uint32_t p = raster.argb[i], a = p >> 24;
        if (!options.background && a < least_alpha) continue;
        uint32_t rgb = p & 0xFFFFFF;
        if (a < 255) {
            auto over = [&](int shift) {
                uint32_t v = (p >> shift & 0xFF) + ((255 - a) * (bg >> shift & 0xFF) + 127) / 255;
                return std::min<uint32_t>(v, 255) << shift;
            };
            rgb = over(16) | over(8) | over(0);
        }
        shade[i] = rgb;
        // Neighbouring pixels are mostly alike: counted by runs.
        if (rgb != last) {
            last = rgb;
            last_count = &counts[rgb];
        }
        ++*last_count;
        ++painted_count;
    }
    long flat = 0, flat_colours = 0;
    const long least = std::max(16L, static_cast<long>(kFlatShare * painted_count));
    for (const auto& [rgb, n] : counts)
        if (n >= least) ++flat_colours;
    uint32_t seen = kUnpainted;
    bool common = false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (uint32_t c = shade[static_cast<size_t>(y) * w + x]; c != kUnpainted) {
                if (c != seen) {
                    seen = c;
                    common = counts[c] >= least;
                }
                flat += common && locally_flat(shade, w, h, x, y);
            }
    // Many colours each in a large share is a gradation drawn large, not a drawing.
    const bool graded = flat_colours > kMostFlatColours;
    const bool dither = options.dither && options.colours == Colours::Vga16 && painted_count > 0 &&
                        (graded || flat < kDrawingShare * painted_count);
    NearestColours nearest(options.colours);
    if (!dither) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint32_t rgb = shade[static_cast<size_t>(y) * w + x];
                if (rgb != kUnpainted) canvas.set(x, y, nearest(rgb));
            }
        return false;
    }
    // How many pixels have a colour, looked up once a run of it.
    uint32_t counted = kUnpainted;
    long count = 0;
    auto count_of = [&](uint32_t rgb) {
        if (rgb != counted) {
            counted = rgb;
            count = counts[rgb];
        }
        return count;
    };
    std::vector<uint8_t> varied(raster.argb.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            size_t i = static_cast<size_t>(y) * w + x;
            if (shade[i] == kUnpainted) continue;
            varied[i] = graded || count_of(shade[i]) < least || !locally_flat(shade, w, h, x, y);
        }
    // The error carried into this row and the next, three channels a pixel.
    std::vector<float> here(static_cast<size_t>(w) * 3), below(static_cast<size_t>(w) * 3);
    for (int y = 0; y < h; ++y) {
        std::fill(below.begin(), below.end(), 0.0f);
        for (int x = 0; x < w; ++x) {
            size_t i = static_cast<size_t>(y) * w + x;
            uint32_t rgb = shade[i];
            if (rgb == kUnpainted) continue;
            if (!varied[i]) {
                canvas.set(x, y, nearest(rgb));
                continue;
            }
            Rgb c{static_cast<float>(rgb >> 16 & 0xFF) + here[3 * x],
                  static_cast<float>(rgb >> 8 & 0xFF) + here[3 * x + 1],
                  static_cast<float>(rgb & 0xFF) + here[3 * x + 2]};
            int slide = nearest.coarse(packed(c));
            if (x > 0 && varied[i - 1] && canvas.at(x - 1, y) != slide) {
                // Measured against the colour clamped, as the nearest is: against the colour
                // beyond the screen's, an error carried on would keep the run going for ever.
                const int before = canvas.at(x - 1, y);
                const uint32_t wanted = packed(c);
                if (distance(wanted, shown_rgb(before, options.colours)) <=
                    distance(wanted, shown_rgb(slide, options.colours)) + kRunBias)
                    slide = before;
            }
            canvas.set(x, y, slide);
            uint32_t shown = shown_rgb(slide, options.colours);
            const float error[3] = {c.r - static_cast<float>(shown >> 16 & 0xFF),
                                    c.g - static_cast<float>(shown >> 8 & 0xFF),
                                    c.b - static_cast<float>(shown & 0xFF)};
            // Only into pixels that are dithered themselves: flat regions stay whole.
            auto spread = [&](std::vector<float>& row, int nx, int ny, float weight) {
                if (nx < 0 || nx >= w || ny >= h || !varied[static_cast<size_t>(ny) * w + nx])
                    return;
                for (int k = 0; k < 3; ++k)
                    row[3 * static_cast<size_t>(nx) + k] += error[k] * weight;
            };
            spread(here, x + 1, y, 7 / 16.0f);
            spread(below, x - 1, y + 1, 3 / 16.0f);
            spread(below, x, y + 1, 5 / 16.0f);
            spread(below, x + 1, y + 1, 1 / 16.0f);
        }
        here.swap(below);
    }
    return true;
}

} // namespace importer
