// Every truncation and every single-byte change of a small valid file: no crash, no hang.
#include <cstdio>
#include <gtest/gtest.h>

#include "core/presentation.h"
#include "core/presentation_reader.h"
#include "dump/presentation_dump.h"
#include "tests/support/lvp_bytes.h"

using namespace testing_support;

namespace {

// Kept small because each byte is changed 255 times and each result is read twice. It mixes
// several kinds of control so that the changes reach different records.
LvpBytes small_valid() {
    LvpBytes b = LvpBytes::plain(1);
    b.slide(1, "TITLE").jump(1, 2).command(2, "DIR", true).timed_jump(3, 1, 45);
    b.slide(2, "B").previous(1).exit(2).shell(3).overlay(4, 1);
    return b.end();
}

// Reads the bytes as a presentation in memory and as a file through the dump.
void read_both_ways(const std::vector<uint8_t>& bytes, FILE* silent_out) {
    FILE* f = fmemopen(const_cast<uint8_t*>(bytes.data()), bytes.size(), "rb");
    // A memory stream of no bytes may be refused, so an empty input is read from a device that
    // ends at once.
    if (bytes.empty()) f = std::fopen("/dev/null", "rb");
    ASSERT_NE(f, nullptr);
    core::Presentation presentation;
    int16_t count = core::read_presentation_stream(presentation, f);
    int walked = 0;
    for (const core::Slide* s = presentation.slides; s; s = s->next)
        ++walked;
    // A negative count reports a failed read, when the slides already linked need not match any
    // number.
    if (count >= 0) {
        EXPECT_EQ(count, walked);
    }
    core::free_presentation(presentation);
    core::close_presentation_file(presentation);
    presentation.compiled = false;

    FILE* again = fmemopen(const_cast<uint8_t*>(bytes.data()), bytes.size(), "rb");
    if (bytes.empty()) again = std::fopen("/dev/null", "rb");
    int status = dump::dump_listing(again, silent_out);
    // Listed or refused are both good answers to damaged bytes.
    EXPECT_TRUE(status == 0 || status == 1);
}

} // namespace

TEST(DamagedInput, EveryTruncationAndEverySingleByteChange) {
    FILE* silent = std::fopen("/dev/null", "w");
    const std::vector<uint8_t> valid = small_valid().bytes();
    for (size_t length = 0; length < valid.size(); ++length)
        read_both_ways({valid.begin(), valid.begin() + static_cast<long>(length)}, silent);
    for (size_t i = 0; i < valid.size(); ++i) {
        // A fresh copy for each offset keeps all the other bytes as they were.
        std::vector<uint8_t> changed = valid;
        for (int v = 0; v < 256; ++v) {
            if (v == valid[i]) continue;
            changed[i] = static_cast<uint8_t>(v);
            read_both_ways(changed, silent);
            // A fatal check in the helper leaves just the helper, so the loop has to look for
            // failures itself. It stops at the first and names the change that caused it.
            if (::testing::Test::HasFailure()) FAIL() << "offset " << i << " value " << v;
        }
    }
    std::fclose(silent);
}
