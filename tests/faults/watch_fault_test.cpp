// A watched show while an author's tool rewrites its slide: in place (truncated, half written, a
// pause, the rest) and deleted and written again, a thousand times each. The writer takes one
// step each time the show waits for input, so every moment between two steps is one the show
// can read the file in; the picture is looked at each time and must be a whole version.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/loaded_show.h"
#include "platform/backends/headless_host.h"
#include "platform/bios/ticks.h"
#include "platform/graphics/bgi.h"
#include "platform/host/host.h"
#include "show/graphics_startup.h"
#include "show/show_options.h"
#include "show/show_runner.h"
#include "show/slide_renderer.h"
#include "tests/support/lvp_bytes.h"
#include "tests/support/temp_folder.h"
#include "tools/sld_writer.h"

using namespace testing_support;
namespace gfx = platform::graphics;

namespace {

constexpr int kRewrites = 1000;
constexpr int kStepsEach = 4;

// Version k: a box in a column of its own, then enough lines that half of the file is no slide.
std::vector<uint8_t> version(int k) {
    tools::SldBytes s;
    s.header(639, 479).colour(static_cast<uint8_t>(k % 15 + 1));
    const auto x = static_cast<int16_t>(40 + 60 * k);
    s.fill({{x, 300},
            {static_cast<int16_t>(x + 40), 300},
            {static_cast<int16_t>(x + 40), 340},
            {x, 340}});
    for (int16_t y = 10; y < 200; y += 4)
        s.vector(x, y, static_cast<int16_t>(x + 40), static_cast<int16_t>(y + 2));
    return s.end().bytes();
}

// The host of the show, which lets the writer take a step at each wait and looks at the
// picture then.
class RewritingHost : public platform::backends::HeadlessHost {
  public:
    RewritingHost(const std::string& script, std::string slide,
                  std::vector<std::vector<uint8_t>> versions,
                  std::vector<std::vector<uint8_t>> pictures)
        : HeadlessHost(script), m_slide(std::move(slide)), m_versions(std::move(versions)),
          m_pictures(std::move(pictures)) {}

    void pump(bool waiting) override {
        if (waiting) {
            look();
            step();
        }
        HeadlessHost::pump(waiting);
    }

    bool done() const { return m_step >= 2 * kRewrites * kStepsEach; }
    int looked = 0;
    int torn = 0;
    std::vector<int> seen; // how often each version was on the screen

  private:
    void look() {
        const std::vector<uint8_t>& now = gfx::framebuffer().pixels;
        for (size_t k = 0; k < m_pictures.size(); ++k)
            if (now == m_pictures[k]) {
                seen.resize(m_pictures.size());
                ++seen[k];
                ++looked;
                return;
            }
        ++torn;
        ++looked;
    }

    void step() {
        if (done()) return;
        const int rewrite = m_step / kStepsEach, stage = m_step % kStepsEach;
        const std::vector<uint8_t>& bytes =
            m_versions[static_cast<size_t>(rewrite + 1) % m_versions.size()];
        const size_t half = bytes.size() / 2;
        const bool in_place = rewrite < kRewrites;
        switch (stage) {
        case 0:
            // In place the file is cut to nothing; the other way it is gone.
            if (in_place)
                m_file = std::fopen(m_slide.c_str(), "wb");
            else
                std::filesystem::remove(m_slide);
            break;
        case 1:
            if (!in_place) m_file = std::fopen(m_slide.c_str(), "wb");
            std::fwrite(bytes.data(), 1, half, m_file);
            std::fflush(m_file);
            break;
        case 2:
            break; // the writer pauses with half the file written
        case 3:
            std::fwrite(bytes.data() + half, 1, bytes.size() - half, m_file);
            std::fclose(m_file);
            m_file = nullptr;
            break;
        }
        ++m_step;
    }

    std::string m_slide;
    std::vector<std::vector<uint8_t>> m_versions;
    std::vector<std::vector<uint8_t>> m_pictures;
    int m_step = 0;
    FILE* m_file = nullptr;
};

// The picture each version makes on the show's screen.
std::vector<std::vector<uint8_t>> pictures_of(const std::vector<std::vector<uint8_t>>& versions) {
    platform::backends::install_headless_host("");
    std::vector<std::vector<uint8_t>> out;
    if (!show::start_graphics()) return out;
    for (const std::vector<uint8_t>& v : versions) {
        gfx::clear_device();
        show::draw_slide(std::string_view(reinterpret_cast<const char*>(v.data()), v.size()), -1);
        out.push_back(gfx::framebuffer().pixels);
    }
    gfx::close_graph();
    return out;
}

// Plays the show W under a watch while `file` goes through `versions` (the first is there at
// the start); every look at the screen must find one of `pictures`, each at least once.
void watch_while_rewritten(const TempFolder& folder, const std::string& file,
                           const std::vector<std::vector<uint8_t>>& versions,
                           const std::vector<std::vector<uint8_t>>& pictures) {
    write_bytes(file, versions[0]);
    ASSERT_EQ(pictures.size(), versions.size());
    // A wait of a tick for each step of the writer and some to spare, then Exit.
    std::string script;
    for (int i = 0; i < 2 * kRewrites * kStepsEach + 200; ++i)
        script += "ticks 1\n";
    script += "click 500 240\n";
    platform::bios::use_virtual_clock(true);
    auto owned = std::make_unique<RewritingHost>(script, file, versions, pictures);
    RewritingHost* host = owned.get();
    platform::install_host(std::move(owned));

    core::LoadedShow show;
    ASSERT_EQ(show.load(folder.file("W"), 0), 1);
    show::ShowOptions options;
    options.watch = true;
    const bool ended_well = show::run_show(show, true, false, options);
    platform::bios::use_virtual_clock(false);

    EXPECT_TRUE(host->done()) << "the show ended before the writer did";
    EXPECT_TRUE(ended_well) << "the show's own Exit ended it, after every rewrite";
    EXPECT_GT(host->looked, 2 * kRewrites * kStepsEach);
    EXPECT_EQ(host->torn, 0) << "pictures that are no whole version, of " << host->looked;
    ASSERT_EQ(host->seen.size(), versions.size());
    for (size_t k = 0; k < versions.size(); ++k)
        EXPECT_GT(host->seen[k], 0) << "version " << k << " was never shown";
}

} // namespace

TEST(WatchedShowRewritten, EveryPictureOfARewrittenSlideIsAWholeVersionAndTheShowGoesOn) {
    TempFolder folder;
    const std::vector<std::vector<uint8_t>> versions = {version(1), version(2), version(3)};
    LvpBytes::plain(1)
        .slide(1, "TWO")
        .exit(1, {5001, 0, 10000, 10000})
        .end()
        .write(folder.file("W.LVP"));
    watch_while_rewritten(folder, folder.file("TWO.SLD"), versions, pictures_of(versions));
}

// The presentation itself rewritten the same ways: each version shows a slide of its own.
TEST(WatchedShowRewritten, EveryPictureOfARewrittenPresentationIsAWholeVersion) {
    TempFolder folder;
    std::vector<std::vector<uint8_t>> slides, shows;
    for (int k = 1; k <= 3; ++k) {
        slides.push_back(version(k));
        const std::string name = "V" + std::to_string(k);
        write_bytes(folder.file(name + ".SLD"), slides.back());
        LvpBytes b = LvpBytes::plain(1);
        b.slide(1, name).exit(1, {5001, 0, 10000, 10000}).end();
        shows.push_back(b.bytes());
    }
    watch_while_rewritten(folder, folder.file("W.LVP"), shows, pictures_of(slides));
}
