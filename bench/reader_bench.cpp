// Micro-benchmarks of the core: the reader, shortened paths and control descriptions.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/control_description.h"
#include "core/presentation.h"
#include "core/presentation_reader.h"

namespace {

// Appends the low byte first and keeps only 16 bits: 30000 (0x7530) becomes 30 75, and -1 becomes
// FF FF.
void put16(std::vector<uint8_t>& b, int v) {
    b.push_back(static_cast<uint8_t>(v & 0xFF));
    b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

// A presentation of n slides with five controls each, as bytes.
std::vector<uint8_t> presentation_bytes(int n) {
    // A slide takes 7 bytes, its name with a closing zero, and 70 bytes of controls. Slide 0,
    // whose name has 13 characters, takes 91 bytes.
    std::vector<uint8_t> b;
    const char* header = "Lumivox Presentation File\r\n\x1a\xfe\xc1\xc9";
    b.insert(b.end(), header, header + std::strlen(header));
    put16(b, 1);
    for (int i = 0; i < n; ++i) {
        b.push_back(0xC2);
        // The modulo keeps the number inside a signed 16-bit word. Numbers run from 1 to 30000 and
        // then repeat, so slide 30000 is number 1 again.
        put16(b, i % 30000 + 1);
        put16(b, -1);
        put16(b, -1);
        std::string name = "SLIDES\\SLIDE" + std::to_string(i);
        b.insert(b.end(), name.begin(), name.end());
        b.push_back(0);
        for (int kind : {0xC3, 0xCB, 0xC7, 0xCE, 0xC6}) {
            b.push_back(static_cast<uint8_t>(kind));
            for (int w = 0; w < 5; ++w)
                put16(b, w * 2000);
            // The tail after the five words depends on the kind: one more word for these two, a
            // zero-terminated command for 0xC6, and nothing for 0xC7 and 0xCE. A wrong tail would
            // shift every byte that follows.
            if (kind == 0xC3 || kind == 0xCB) put16(b, 2);
            if (kind == 0xC6) {
                const char* command = "echo hello";
                b.insert(b.end(), command, command + std::strlen(command) + 1);
            }
        }
    }
    b.push_back(0xC0);
    return b;
}

void BM_ReadPresentation(benchmark::State& state) {
    std::vector<uint8_t> bytes = presentation_bytes(static_cast<int>(state.range(0)));
    core::Presentation presentation;
    for (auto _ : state) {
        // A new stream over the same buffer starts each pass at byte 0 without touching the disk.
        FILE* f = fmemopen(bytes.data(), bytes.size(), "rb");
        benchmark::DoNotOptimize(core::read_presentation_stream(presentation, f));
        // One presentation object serves every pass, so it is emptied before the next read.
        // Freeing and closing sit inside the loop and count towards the measured time.
        core::free_presentation(presentation);
        core::close_presentation_file(presentation);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
    // An item is a slide, so the report gives slides per second beside bytes per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadPresentation)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ShortenPath(benchmark::State& state) {
    // Two of these paths have 45 characters, more than the 30 passed below; the others have 18, 14
    // and 9. The modulo in the loop must match the number of paths.
    const char* paths[] = {
        "C:\\PRES\\SLIDES\\ONE", "C:\\A\\VERYLONGDIRECTORY\\ANOTHERLONGDIR\\SLIDE01",
        "C:\\PRESENTATIONS\\SALES\\NINETYTWO\\SLIDES\\INTRO", "A\\BBBBBBB", "C:\\DIR\\README."};
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(core::shorten_path(paths[i++ % 5], 30));
}
BENCHMARK(BM_ShortenPath);

void BM_DescribeControlWithNames(benchmark::State& state) {
    core::Presentation presentation;
    core::ListBuilder lists(presentation);
    for (int i = 1; i <= 200; ++i) {
        auto* s = new core::Slide;
        s->number = static_cast<int16_t>(i);
        // The string built here dies at the end of the statement, so the slide gets its own copy
        // of the text.
        s->file_name =
            core::duplicate_text(("C:\\SHOWS\\SPRING\\SLIDE" + std::to_string(i)).c_str());
        lists.add_slide(s);
    }
    core::Control c;
    c.kind = 0xCC;
    c.delay = 45;
    int16_t target = 1;
    for (auto _ : state) {
        c.target = target;
        // Targets run 1, 2, up to 200 and then back to 1 (200 % 200 + 1), so each one is the
        // number of a slide added above.
        target = static_cast<int16_t>(target % 200 + 1);
        benchmark::DoNotOptimize(core::describe_control(presentation, &c, true));
    }
    core::free_presentation(presentation);
}
BENCHMARK(BM_DescribeControlWithNames);

} // namespace

BENCHMARK_MAIN();
