// Micro-benchmark of the renderer: slides of many vectors drawn into the 640 x 480 framebuffer.
#include <benchmark/benchmark.h>
#include <memory>
#include <random>

#include "platform/backends/headless_host.h"
#include "platform/backends/terminal_picture.h"
#include "platform/graphics/bgi.h"
#include "show/graphics_startup.h"
#include "show/slide_renderer.h"
#include "tools/sld_writer.h"

namespace {

// The fixed seed repeats the same vectors on each run, which keeps timings comparable.
std::vector<uint8_t> random_slide(int vectors) {
    std::mt19937 random(7);
    tools::SldBytes s;
    s.header(4000, 3000);
    for (int i = 0; i < vectors; ++i) {
        // The colour changes every 1000 vectors and cycles through 1 to 15: vector 0 sets 1,
        // vector 14000 sets 15 and vector 15000 sets 1 again. It is never 0.
        if (i % 1000 == 0) s.colour(static_cast<uint8_t>(i / 1000 % 15 + 1));
        int16_t x = static_cast<int16_t>(random() % 4000),
                y = static_cast<int16_t>(random() % 3000);
        // The end point lies 0 to 199 units beyond the start, so it can pass the 4000 x 3000
        // extent given in the header. The largest value, 4198, still fits in 16 bits.
        s.vector(x, y, static_cast<int16_t>(x + random() % 200),
                 static_cast<int16_t>(y + random() % 200));
    }
    return s.end().bytes();
}

void BM_DrawSlide(benchmark::State& state) {
    platform::backends::install_headless_host();
    show::start_graphics();
    // The slide is built once, before the loop, so generating it is not measured.
    std::vector<uint8_t> bytes = random_slide(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Each pass needs its own stream, because drawing reads from the start of the slide.
        // Opening and closing it are part of the measured time.
        FILE* f = fmemopen(bytes.data(), bytes.size(), "rb");
        show::draw_slide(f, -1);
        std::fclose(f);
    }
    // An item is a vector, which makes the rates of the three sizes comparable.
    state.SetItemsProcessed(state.iterations() * state.range(0));
    platform::graphics::close_graph();
}
BENCHMARK(BM_DrawSlide)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A full frame of a demo slide composed for a 200 x 60 terminal and turned into its bytes.
void BM_TerminalFrame(benchmark::State& state) {
    platform::backends::install_headless_host();
    show::start_graphics();
    FILE* f = std::fopen(LUMIVOX_DEMO_SLIDE, "rb");
    // If the demo slide cannot be opened, the benchmark still runs, on the framebuffer as
    // start_graphics left it.
    if (f) {
        show::draw_slide(f, -1);
        std::fclose(f);
    }
    // Argument 0 measures Braille and argument 1 half blocks.
    const auto style = state.range(0) ? platform::backends::CellStyle::HalfBlocks
                                      : platform::backends::CellStyle::Braille;
    platform::backends::TerminalPicture picture;
    const auto area = platform::backends::picture_area(200, 60, style);
    size_t bytes = 0;
    for (auto _ : state) {
        picture.compose(platform::graphics::framebuffer(), area, style);
        // The empty argument stands for no earlier picture to compare with, so each pass produces
        // the bytes of a whole frame.
        bytes = picture.changes_since({}).size();
        benchmark::DoNotOptimize(bytes);
    }
    // This is the size from the last pass, a plain count for one frame and not a rate.
    state.counters["bytes"] = static_cast<double>(bytes);
    platform::graphics::close_graph();
}
BENCHMARK(BM_TerminalFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
