// Waits that watch for the state a test needs instead of sleeping a fixed time: a condition
// looked at every few milliseconds for a generous time, and what was seen instead reported when
// it never comes.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace testing_support {

// How long a wait lasts at most: far longer than any state takes to come, even on a loaded
// machine, so that only a fault runs it out.
inline constexpr std::chrono::milliseconds kPatience{10000};

// How long a wait rests between two looks: short enough that a test goes on almost as soon as
// its state comes, long enough that the looking (a tmux capture) does not load the machine.
inline constexpr std::chrono::milliseconds kInterval{20};

// Looks at `done` until it holds or `patience` has passed, resting `interval` between looks;
// true when it held. Reports nothing.
bool poll_until(const std::function<bool()>& done, std::chrono::milliseconds patience = kPatience,
                std::chrono::milliseconds interval = kInterval);

// As poll_until, but on expiry the test fails with "the awaited WHAT did not come" and what
// `seen` describes of the state it found instead.
bool wait_until(const std::string& what, const std::function<bool()>& done,
                const std::function<std::string()>& seen,
                std::chrono::milliseconds patience = kPatience,
                std::chrono::milliseconds interval = kInterval);

// Waits until the file holds the text, or with no text until it holds anything; a file filled
// by one short write (a shell command's few lines) is then whole.
bool wait_for_file(const std::string& path, const std::string& text = "");

} // namespace testing_support
