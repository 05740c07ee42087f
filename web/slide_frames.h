// Slides drawn ahead for the page: the player's own pixels of a slide, packed, where they are
// smaller than the slide's vectors, so that a large slide costs the page what it shows.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace web {

// What a frame holds where the slide draws nothing: the screen under it stays as it was.
inline constexpr uint8_t kUntouched = 16;

// The slide's pixels on the page's screen (640 x 480, the 16 VGA colours), one byte each: the
// screen colour the player leaves there, or kUntouched. nullopt when the picture would depend
// on the screen it is drawn on: a slide that draws before naming a colour draws in the colour
// the one before it left.
std::optional<std::vector<uint8_t>> drawn_frame(std::string_view slide);

// A frame in the zlib format that browsers unpack themselves; empty when it takes more than
// `limit` bytes, found without packing the rest.
std::string packed_frame(const std::vector<uint8_t>& frame, size_t limit = SIZE_MAX);

// The packed frame to put in the page in place of the slide's bytes, when there is one and it
// is the smaller.
std::optional<std::string> smaller_frame(std::string_view slide);

// Slides drawn ahead on every core: each slide given is drawn (smaller_frame, or the `draw`
// given) on one of the pool's threads, and the results are taken in the order the slides were
// given, so that the page is the same bytes whatever the number of threads. It holds at most two
// slides a thread at a time: giving one more waits for the oldest.
class FramesAhead {
  public:
    // Gets each slide and its smaller frame (nullopt where the slide's bytes are to be kept),
    // on the thread that gives the slides, in the order they were given.
    using Take = std::function<void(const std::string& slide, const std::optional<std::string>&)>;
    // What goes into the page in place of a slide of 16 KB or more; nullopt keeps its bytes.
    using Draw = std::function<std::optional<std::string>(std::string_view slide)>;

    // With `threads` 0 nothing is drawn: every slide is taken at once with no frame.
    explicit FramesAhead(Take take,
                         unsigned threads = std::max(1u, std::thread::hardware_concurrency()),
                         Draw draw = smaller_frame);
    // Stops the threads; what was not taken by finish() is dropped.
    ~FramesAhead();
    FramesAhead(const FramesAhead&) = delete;
    FramesAhead& operator=(const FramesAhead&) = delete;

    void give(std::string slide);
    // Waits for every slide given and takes them.
    void finish();

  private:
    struct Job {
        std::string slide;
        std::optional<std::string> frame;
        bool done = false;
    };
    // Takes the oldest slides that are done; with `wait`, waits for the oldest first.
    void take_done(bool wait);
    void work();

    Take m_take;
    Draw m_draw;
    unsigned m_threads;
    std::vector<std::thread> m_workers;
    std::mutex m_lock;
    std::condition_variable m_given, m_drawn;
    std::deque<std::unique_ptr<Job>> m_order; // given, not yet taken
    std::deque<Job*> m_waiting;               // given, not yet drawn
    bool m_stopping = false;
};

} // namespace web
