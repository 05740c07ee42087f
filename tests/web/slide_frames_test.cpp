// Slides drawn ahead on a pool of threads: the same frames, taken in the order given, with at
// most two slides a thread held at once.
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "tools/sld_writer.h"
#include "web/slide_frames.h"

namespace {

// Slides of every kind the page meets: small ones left as vectors, busy ones drawn ahead, one
// drawn before its first colour (no frame), one cut short.
std::vector<std::string> mixed_slides() {
    std::vector<std::string> slides;
    for (int k = 0; k < 40; ++k) {
        std::mt19937 random(static_cast<unsigned>(k));
        tools::SldBytes s;
        s.header(639, 479);
        if (k % 7 != 3) s.colour(static_cast<uint8_t>(k % 15 + 1));
        const int vectors = k % 5 == 0 ? 20 : 3000 + 200 * k;
        for (int v = 0; v < vectors; ++v) {
            const auto x = static_cast<int16_t>(random() % 600),
                       y = static_cast<int16_t>(random() % 450);
            s.vector(x, y, static_cast<int16_t>(x + random() % 30),
                     static_cast<int16_t>(y + random() % 30));
        }
        std::vector<uint8_t> bytes = s.end().bytes();
        if (k == 11) bytes.resize(bytes.size() / 2);
        slides.emplace_back(bytes.begin(), bytes.end());
    }
    return slides;
}

} // namespace

TEST(FramesAhead, EveryThreadCountTakesTheSameFramesInTheOrderGiven) {
    const std::vector<std::string> slides = mixed_slides();
    std::vector<std::optional<std::string>> alone;
    size_t framed = 0;
    for (const std::string& s : slides) {
        alone.push_back(web::smaller_frame(s));
        framed += alone.back().has_value();
    }
    ASSERT_GE(framed, 10u);
    ASSERT_LT(framed, slides.size()) << "some slides keep their vectors";
    for (unsigned threads : {0u, 1u, 3u, 8u}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        std::vector<std::string> taken_slides;
        std::vector<std::optional<std::string>> taken;
        size_t given = 0, most_held = 0;
        web::FramesAhead ahead(
            [&](const std::string& slide, const std::optional<std::string>& frame) {
                taken_slides.push_back(slide);
                taken.push_back(frame);
            },
            threads);
        for (const std::string& s : slides) {
            ahead.give(s);
            ++given;
            most_held = std::max(most_held, given - taken.size());
        }
        ahead.finish();
        EXPECT_EQ(taken_slides, slides);
        if (threads == 0) {
            EXPECT_EQ(taken, std::vector<std::optional<std::string>>(slides.size()));
        } else {
            EXPECT_EQ(taken, alone);
            EXPECT_LE(most_held, 2 * threads);
        }
    }
}

// A pool left before it is finished (the page failed at a later slide) stops its threads and
// takes nothing more.
TEST(FramesAhead, APoolLeftUnfinishedStopsAndTakesNothingMore) {
    const std::vector<std::string> slides = mixed_slides();
    size_t taken = 0, taken_before_leaving = 0;
    {
        web::FramesAhead ahead(
            [&](const std::string&, const std::optional<std::string>&) { ++taken; }, 4);
        for (size_t i = 0; i < 12; ++i)
            ahead.give(slides[i]);
        taken_before_leaving = taken;
    }
    EXPECT_EQ(taken, taken_before_leaving);
    EXPECT_GE(taken, 12u - 2 * 4) << "no more than two slides a thread are held";
}
