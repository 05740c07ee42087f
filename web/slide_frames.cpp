// Frames drawn with the player's renderer on a screen in memory, packed by zlib.
#include "web/slide_frames.h"

#include <algorithm>
#include <cstdio>
#include <system_error>
#include <zlib.h>

#include "core/slide_walk.h"
#include "platform/graphics/bgi.h"
#include "show/slide_renderer.h"
#include "web/web_internal.h"

namespace web {

namespace {

namespace gfx = platform::graphics;

// The page's screen, whatever adapter the machine running lumiweb asks for; lumiweb has no
// display of its own, so the screen lives in memory, one for each thread that draws.
bool frame_screen_ready() {
    thread_local const bool ready = gfx::init_graph_in_memory(gfx::kVgaDriver, gfx::kVgaHighMode);
    return ready;
}

// Whether a slide draws anything before its first colour record.
struct ColourFirst {
    bool coloured = false, drawn_before = false;
    void extents(int16_t, int16_t) {}
    void vector(core::SlidePoint, core::SlidePoint) { drawn_before |= !coloured; }
    void colour(int) { coloured = true; }
    void fill(const core::SlidePoint*, int) { drawn_before |= !coloured; }
};

// Slides smaller than this are left as vectors without drawing them: even a blank frame packs
// to a few hundred bytes, and a busy one to tens of kilobytes.
constexpr size_t kSmallestDrawnAhead = 16 * 1024;

} // namespace

FILE* stream_over(std::string_view bytes) {
    if (bytes.empty()) return std::fopen("/dev/null", "rb");
    return fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
}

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
    return zlib_packed(frame.data(), frame.size(), Z_RLE, limit);
}

std::string zlib_packed(const uint8_t* bytes, size_t size, int strategy, size_t limit) {
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 9, strategy) != Z_OK) return {};
    // zlib stops where the room ends: bytes that would not be the smaller cost no more than the
    // part of them that fills the room.
    std::string out(std::min<size_t>(limit, deflateBound(&z, static_cast<uLong>(size))), '\0');
    z.next_in = const_cast<Bytef*>(bytes);
    z.avail_in = static_cast<uInt>(size);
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

FramesAhead::FramesAhead(Take take, unsigned threads, Draw draw)
    : m_take(std::move(take)), m_draw(std::move(draw)), m_threads(threads) {}

FramesAhead::~FramesAhead() {
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_stopping = true;
    }
    m_given.notify_all();
    for (std::thread& t : m_workers)
        t.join();
}

void FramesAhead::give(std::string slide) {
    auto job = std::make_unique<Job>();
    job->slide = std::move(slide);
    // A slide too small to be drawn ahead, or a pool that draws nothing, costs no thread.
    job->done = m_threads == 0 || job->slide.size() < kSmallestDrawnAhead;
    if (!job->done && m_workers.size() < m_threads) {
        try {
            m_workers.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            // No more threads to be had: those there are draw, or this one does.
            if (m_workers.empty()) {
                job->frame = m_draw(job->slide);
                job->done = true;
            }
        }
    }
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (!job->done) m_waiting.push_back(job.get());
        m_order.push_back(std::move(job));
    }
    m_given.notify_one();
    take_done(false);
    while (m_order.size() > 2 * static_cast<size_t>(std::max(1u, m_threads)))
        take_done(true);
}

void FramesAhead::finish() {
    while (!m_order.empty())
        take_done(true);
}

void FramesAhead::take_done(bool wait) {
    for (bool first = true;; first = false) {
        std::unique_ptr<Job> job;
        {
            std::unique_lock<std::mutex> hold(m_lock);
            if (wait && first)
                m_drawn.wait(hold, [&] { return m_order.empty() || m_order.front()->done; });
            if (m_order.empty() || !m_order.front()->done) return;
            job = std::move(m_order.front());
            m_order.pop_front();
        }
        m_take(job->slide, job->frame);
    }
}

void FramesAhead::work() {
    for (;;) {
        Job* job;
        {
            std::unique_lock<std::mutex> hold(m_lock);
            m_given.wait(hold, [&] { return m_stopping || !m_waiting.empty(); });
            if (m_stopping) return;
            job = m_waiting.front();
            m_waiting.pop_front();
        }
        std::optional<std::string> frame = m_draw(job->slide);
        {
            std::lock_guard<std::mutex> hold(m_lock);
            job->frame = std::move(frame);
            job->done = true;
        }
        m_drawn.notify_one();
    }
}

} // namespace web
