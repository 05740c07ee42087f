// Polling with a time-out, the failure telling what was seen.
#include "tests/support/waiting.h"

#include <gtest/gtest.h>
#include <thread>

#include "tests/support/text_snapshot.h"

namespace testing_support {

// Repeats a check until it holds or time runs out. poll_until() does the looping and stays silent;
// wait_until() adds a test failure that describes what was there instead; wait_for_file() supplies
// both the check and the description for a file's contents.
bool poll_until(const std::function<bool()>& done, std::chrono::milliseconds patience,
                std::chrono::milliseconds interval) {
    const auto end = std::chrono::steady_clock::now() + patience;
    for (;;) {
        // The check comes before the clock, so it runs at least once even with zero patience, and
        // a state that came during the last rest still counts.
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(interval);
    }
}

bool wait_until(const std::string& what, const std::function<bool()>& done,
                const std::function<std::string()>& seen, std::chrono::milliseconds patience,
                std::chrono::milliseconds interval) {
    if (poll_until(done, patience, interval)) return true;
    // ADD_FAILURE does not stop the test; the caller must act on the false returned.
    ADD_FAILURE() << "the awaited " << what << " did not come in " << patience.count()
                  << " ms; instead:\n"
                  << (seen ? seen() : std::string("(nothing to show)"));
    return false;
}

bool wait_for_file(const std::string& path, const std::string& text) {
    auto holds = [&] {
        const std::string now = read_text(path);
        return text.empty() ? !now.empty() : now.find(text) != std::string::npos;
    };
    return wait_until(
        text.empty() ? "file " + path : "text \"" + text + "\" in " + path, holds, [&] {
            // The file is read afresh for the report, so it may show more than the last check saw.
            const std::string now = read_text(path);
            return now.empty() ? path + " is empty or missing\n" : path + " holds:\n" + now;
        });
}

} // namespace testing_support
