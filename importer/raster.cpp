// Flat regions keep their nearest colour, so that drawings stay whole fills; only what varies
// from pixel to pixel (gradients, photographs, soft edges) is dithered, Floyd and Steinberg's
// weights carried only between such pixels.
#include "importer/raster.h"

#include <algorithm>
#include <unordered_map>

#include "importer/palette.h"

namespace importer {

namespace {

// A flat region's colour holds at least this share of the painted pixels.
constexpr double kFlatShare = 0.01;
// A picture whose flat colours cover this share of it is a drawing: not dithered at all.
constexpr double kDrawingShare = 0.90;
// A drawing has no more flat colours than this.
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

// Nearest slide colours, remembered for each colour met.
class NearestColours {
  public:
    explicit NearestColours(Colours colours) : m_colours(colours) {}
    int operator()(uint32_t rgb) {
        auto [at, added] = m_cache.try_emplace(rgb, 0);
        if (added) at->second = slide_colour(rgb, m_colours);
        return at->second;
    }

  private:
    Colours m_colours;
    std::unordered_map<uint32_t, int> m_cache;
};

} // namespace

bool paint_raster(const Raster& raster, const ImportOptions& options, Canvas& canvas) {
    const int w = Canvas::kWidth, h = Canvas::kHeight;
    const uint32_t bg = options.background.value_or(0);
    std::vector<Rgb> colour(raster.argb.size());
    std::vector<bool> painted(raster.argb.size());
    std::unordered_map<uint32_t, long> counts;
    long painted_count = 0;
    // Half covered is painted; a drawing all fainter than that (symbols drawn at a third of their
    // opacity) is painted where it is at least half its most.
    uint32_t most = 0;
    for (uint32_t p : raster.argb)
        most = std::max(most, p >> 24);
    const uint32_t least_alpha = std::clamp<uint32_t>(most / 2, 1, 128);
    for (size_t i = 0; i < raster.argb.size(); ++i) {
        uint32_t p = raster.argb[i], a = p >> 24;
        painted[i] = options.background || a >= least_alpha;
        if (!painted[i]) continue;
        auto over = [&](int shift) {
            return static_cast<float>((p >> shift & 0xFF) + (255 - a) * (bg >> shift & 0xFF) / 255);
        };
        colour[i] = {over(16), over(8), over(0)};
        ++counts[packed(colour[i])];
        ++painted_count;
    }
    long flat = 0, flat_colours = 0;
    const long least = std::max(16L, static_cast<long>(kFlatShare * painted_count));
    for (const auto& [rgb, n] : counts)
        if (n >= least) {
            flat += n;
            ++flat_colours;
        }
    // Many colours each in a large share is a gradation drawn large, not a drawing.
    const bool graded = flat_colours > kMostFlatColours;
    const bool dither = options.dither && options.colours == Colours::Vga16 && painted_count > 0 &&
                        (graded || flat < kDrawingShare * painted_count);
    NearestColours nearest(options.colours);
    std::vector<bool> varied(raster.argb.size());
    if (dither)
        for (size_t i = 0; i < colour.size(); ++i)
            varied[i] = painted[i] && (graded || counts[packed(colour[i])] < least);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            size_t i = static_cast<size_t>(y) * w + x;
            if (!painted[i]) continue;
            uint32_t rgb = packed(colour[i]);
            int c = nearest(rgb);
            canvas.set(x, y, c);
            if (!varied[i]) continue;
            uint32_t shown = shown_rgb(c, options.colours);
            Rgb error{colour[i].r - static_cast<float>(shown >> 16 & 0xFF),
                      colour[i].g - static_cast<float>(shown >> 8 & 0xFF),
                      colour[i].b - static_cast<float>(shown & 0xFF)};
            auto spread = [&](int dx, int dy, float weight) {
                int nx = x + dx, ny = y + dy;
                if (nx < 0 || nx >= w || ny >= h) return;
                size_t n = static_cast<size_t>(ny) * w + nx;
                if (!varied[n]) return;
                colour[n].r += error.r * weight;
                colour[n].g += error.g * weight;
                colour[n].b += error.b * weight;
            };
            spread(1, 0, 7 / 16.0f);
            spread(-1, 1, 3 / 16.0f);
            spread(0, 1, 5 / 16.0f);
            spread(1, 1, 1 / 16.0f);
        }
    return dither;
}

} // namespace importer
