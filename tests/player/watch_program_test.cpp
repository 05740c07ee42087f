// lumishow --watch: slides and the presentation rewritten while the show plays, on the real
// clock (a script's ticks let real time pass while the test writes the files).
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "tests/support/show_fixture.h"
#include "tests/support/waiting.h"

using namespace testing_support;

namespace {

// Writes once the show has taken the snapshot `seen` (it shows what it showed before the
// change), on a thread of its own while the show goes on.
void once_seen(const std::string& seen, std::function<void()> write,
               std::vector<std::thread>& writers) {
    writers.emplace_back([seen, write = std::move(write)] {
        poll_until([&] { return std::filesystem::exists(seen); });
        write();
    });
}

class Watch : public ShowProgram {
  protected:
    void SetUp() override {
        write_slide("S1.SLD", 1);
        write_slide("S2.SLD", 2);
        presentation(true);
    }
    // Slide 1 goes to 2 with its left half; 2 has its Exit on the right, and is there only
    // `with_two`.
    void presentation(bool with_two) {
        LvpBytes b = LvpBytes::plain(1);
        b.slide(1, "S1").jump(1, 2, kLeftHalf).exit(2, kRightHalf);
        if (with_two) b.slide(2, "S2").exit(1, kRightHalf);
        b.end().write(folder.file("W.LVP"));
    }
    RunResult watch(const std::string& script) {
        return play({"--watch", "W"}, script, {"LUMIVOX_CLOCK=real"});
    }
    ~Watch() override {
        for (std::thread& t : writers)
            t.join();
    }
    std::vector<std::thread> writers;
};

} // namespace

TEST_F(Watch, ASlideRewrittenWhileShownIsDrawnAgainOnTheSameSlide) {
    once_seen(
        folder.file("before.png"), [this] { marker_slide(5).write(folder.file("S2.SLD")); },
        writers);
    // One second of ticks after the rewrite's moment: the show has that long to see it.
    RunResult r = watch(std::string(kLeftClick) + "\nsnap before\nticks 18\nsnap after\n" +
                        kRightClick + "\n");
    EXPECT_EQ(r.status, 0) << r.err;
    Picture before = snap("before");
    EXPECT_TRUE(shows_marker(before, 2));
    Picture now = snap("after");
    EXPECT_TRUE(shows_marker(now, 5)) << "the new picture";
    EXPECT_FALSE(shows_marker(now, 2));
    EXPECT_EQ(r.out, "\nLumivox 1.00\n") << "slide 2's Exit ended it: the slide was kept";
}

TEST_F(Watch, APresentationWithoutTheShownSlideGoesToTheFirst) {
    once_seen(
        folder.file("before.png"), [this] { presentation(false); }, writers);
    RunResult r = watch(std::string(kLeftClick) + "\nsnap before\nticks 18\nsnap after\n" +
                        kRightClick + "\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(shows_marker(snap("before"), 2));
    EXPECT_TRUE(shows_marker(snap("after"), 1));
}

TEST_F(Watch, ASlideWrittenInTwoHalvesIsNeverShownHalf) {
    // The new picture's box comes first in the file, so that half of it would already show.
    tools::SldBytes next = marker_slide(5);
    std::vector<uint8_t> bytes = next.bytes();
    const size_t half = bytes.size() - 2; // all but the end record
    // The first half once the show stands, the rest once it has been seen twice with the half.
    once_seen(
        folder.file("start.png"),
        [this, bytes, half] {
            std::ofstream out(folder.file("S1.SLD"), std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(half));
            out.flush();
            poll_until([this] { return std::filesystem::exists(folder.file("half2.png")); });
            out.write(reinterpret_cast<const char*>(bytes.data() + half),
                      static_cast<long>(bytes.size() - half));
        },
        writers);
    RunResult r = watch("snap start\nticks 18\nsnap half1\nticks 9\nsnap half2\nticks 36\n"
                        "snap whole\n" +
                        std::string(kRightClick) + "\n");
    EXPECT_EQ(r.status, 0) << r.err;
    for (const char* name : {"half1", "half2"}) {
        SCOPED_TRACE(name);
        Picture p = snap(name);
        EXPECT_TRUE(shows_marker(p, 1)) << "the old picture stays";
        EXPECT_FALSE(shows_marker(p, 5));
    }
    Picture whole = snap("whole");
    EXPECT_TRUE(shows_marker(whole, 5));
    EXPECT_FALSE(shows_marker(whole, 1));
}

TEST_F(Watch, AFileLeftDamagedIsSaidOnceOnTheStandardErrorAndTheShowGoesOn) {
    // Half of a presentation, left so: the writer has stopped, and the file is damaged.
    once_seen(
        folder.file("before.png"),
        [this] {
            LvpBytes b = LvpBytes::plain(1);
            b.slide(1, "S1").exit(1, kRightHalf).end();
            std::vector<uint8_t> half = b.bytes();
            half.resize(half.size() / 2);
            write_bytes(folder.file("W.LVP"), half);
        },
        writers);
    // Four seconds in short waits, so that the watch looks between them: twice what it waits
    // after the last change before it says anything.
    std::string script = "snap before\n";
    for (int i = 0; i < 18; ++i)
        script += "ticks 4\n";
    RunResult r = watch(script + "snap after\n" + kRightClick + "\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(shows_marker(snap("after"), 1)) << "the old picture stays";
    size_t said = 0;
    for (size_t at = r.err.find("lumishow: W.LVP: "); at != std::string::npos;
         at = r.err.find("lumishow: W.LVP: ", at + 1))
        ++said;
    EXPECT_EQ(said, 1u) << r.err;
    EXPECT_EQ(r.out, "\nLumivox 1.00\n") << "nothing on the standard output";
}
