// Frames drawn with the player's renderer on a screen in memory, packed by zlib.
#include "web/slide_frames.h"

#include <algorithm>
#include <cstdio>
#include <zlib.h>

#include "core/slide_walk.h"
#include "platform/backends/headless_host.h"
#include "platform/graphics/bgi.h"
#include "show/slide_renderer.h"

namespace web {

namespace {

namespace gfx = platform::graphics;

// The page's screen, whatever adapter the machine running lumiweb asks for; lumiweb has no
// display of its own, so the screen lives in memory.
bool frame_screen_ready() {
    static const bool ready = [] {
        if (!gfx::graphics_on()) platform::backends::install_headless_host();
        if (gfx::register_driver(gfx::LinkedDriver::EgaVga) < 0) return false;
        int driver = gfx::kVgaDriver, mode = gfx::kVgaHighMode;
        gfx::init_graph(driver, mode, "");
        return gfx::graph_result() == gfx::grOk;
    }();
    return ready && gfx::graphics_on();
}

// Whether a slide draws anything before its first colour record.
struct ColourFirst {
    bool coloured = false, drawn_before = false;
    void extents(int16_t, int16_t) {}
    void vector(core::SlidePoint, core::SlidePoint) { drawn_before |= !coloured; }
    void colour(int) { coloured = true; }
    void fill(const core::SlidePoint*, int) { drawn_before |= !coloured; }
};

// A stream over bytes in memory; the slide readers take streams.
FILE* stream_over(std::string_view bytes) {
    if (bytes.empty()) return std::fopen("/dev/null", "rb");
    return fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
}

// Slides smaller than this are left as vectors without drawing them: even a blank frame packs
// to a few hundred bytes, and a busy one to tens of kilobytes.
constexpr size_t kSmallestDrawnAhead = 16 * 1024;

} // namespace

std::optional<std::vector<uint8_t>> drawn_frame(std::string_view slide) {
    if (!frame_screen_ready()) return std::nullopt;
    FILE* f = stream_over(slide);
    if (!f) return std::nullopt;
    ColourFirst first;
    core::walk_slide(f, first);
    if (first.drawn_before) {
        std::fclose(f);
        return std::nullopt;
    }
    std::rewind(f);
    gfx::Framebuffer& screen = gfx::framebuffer();
    std::fill(screen.pixels.begin(), screen.pixels.end(), kUntouched);
    show::draw_slide(f, -1);
    std::fclose(f);
    return screen.pixels;
}

std::string packed_frame(const std::vector<uint8_t>& frame, size_t limit) {
    // Runs of one colour are what a screen of lines is made of: Z_RLE packs a busy frame as small
    // as the default strategy does (a tenth smaller on a screen of a million short vectors) in an
    // eighth of its time.
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 9, Z_RLE) != Z_OK) return {};
    // zlib stops where the room ends: a frame that would not be the smaller costs no more
    // than the part of it that fills the room.
    std::string out(std::min<size_t>(limit, deflateBound(&z, static_cast<uLong>(frame.size()))),
                    '\0');
    z.next_in = const_cast<Bytef*>(frame.data());
    z.avail_in = static_cast<uInt>(frame.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const bool packed = deflate(&z, Z_FINISH) == Z_STREAM_END;
    out.resize(z.total_out);
    deflateEnd(&z);
    if (!packed) out.clear();
    return out;
}

std::optional<std::string> smaller_frame(std::string_view slide) {
    if (slide.size() < kSmallestDrawnAhead) return std::nullopt;
    std::optional<std::vector<uint8_t>> frame = drawn_frame(slide);
    if (!frame) return std::nullopt;
    std::string packed = packed_frame(*frame, slide.size() - 1);
    if (packed.empty()) return std::nullopt;
    return packed;
}

} // namespace web
