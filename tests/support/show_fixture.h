// Shows played by the built lumishow, headless, with slides whose pictures tell them apart.
#pragma once

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "tests/support/lvp_bytes.h"
#include "tests/support/picture.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"
#include "tools/sld_writer.h"

namespace testing_support {

// Slide k shows one 21 x 21 box at column 20 + 30k near the top of a 640 x 480 screen.
inline tools::SldBytes marker_slide(int k) {
    tools::SldBytes s;
    int16_t x = static_cast<int16_t>(20 + 30 * k);
    s.header(639, 479).colour(static_cast<uint8_t>(k % 15 + 1));
    s.fill({{x, 400},
            {static_cast<int16_t>(x + 20), 400},
            {static_cast<int16_t>(x + 20), 420},
            {x, 420}});
    return s.end();
}

// A 4:3 slide of one colour over all of it.
inline tools::SldBytes full_slide(uint8_t colour) {
    tools::SldBytes s;
    s.header(639, 479).colour(colour).fill({{0, 0}, {639, 0}, {639, 479}, {0, 479}});
    return s.end();
}

inline bool shows_marker(const Picture& p, int k) {
    return !p.empty() && p.lit(30 + 30 * k, 69);
}

// Whole-screen halves in ten-thousandths, and points in pixels that fall inside them.
inline constexpr Rect kLeftHalf{0, 0, 4999, 10000};
inline constexpr Rect kRightHalf{5001, 0, 10000, 10000};
inline constexpr const char* kLeftClick = "click 100 240";
inline constexpr const char* kRightClick = "click 500 240";

class ShowProgram : public ::testing::Test {
  protected:
    void write_slide(const std::string& file, int k) { marker_slide(k).write(folder.file(file)); }

    RunResult play(const std::vector<std::string>& args, const std::string& script,
                   std::vector<std::string> env = {}, const std::string& binary = "") {
        std::ofstream(folder.file("script.txt")) << script;
        env.push_back("LUMIVOX_DISPLAY=headless");
        env.push_back("LUMIVOX_INPUT=" + folder.file("script.txt"));
        env.push_back("LUMIVOX_SNAPSHOTS=" + folder.path());
        bool clock_given = false;
        for (const std::string& e : env)
            clock_given |= e.rfind("LUMIVOX_CLOCK=", 0) == 0;
        if (!clock_given) env.push_back("LUMIVOX_CLOCK=virtual");
        RunOptions options;
        options.env = env;
        options.timeout_seconds = 30;
        return run(binary.empty() ? program("lumishow") : binary, args, options);
    }

    Picture snap(const std::string& name) { return read_picture(folder.file(name + ".png")); }

    TempFolder folder;
};

} // namespace testing_support
