// Work done apart: what the child writes and says comes back whole, and a child that refuses,
// aborts, is killed or ends without an answer is reported as such while the program goes on.
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/dos/work_apart.h"

using platform::dos::WorkApart;
using Ending = WorkApart::Ending;

TEST(WorkApart, WhatTheChildWritesAndSaysComesBackAndItsEndIsReported) {
    constexpr size_t kCount = 640 * 480;
    const struct {
        const char* name;
        platform::dos::Work work;
        Ending ending;
        const char* said;
    } cases[] = {
        {"done",
         [](uint32_t* words, std::string& text, std::string&) {
             for (size_t i = 0; i < kCount; ++i)
                 words[i] = static_cast<uint32_t>(i * 2654435761u);
             text.assign(300000, 's'); // more than a pipe holds
             return true;
         },
         Ending::Done, ""},
        {"refused",
         [](uint32_t*, std::string&, std::string& error) {
             error = "its own reason";
             return false;
         },
         Ending::Refused, "its own reason"},
        {"aborted", [](uint32_t*, std::string&, std::string&) -> bool { std::abort(); },
         Ending::Stopped, "Aborted"},
        // A signal no sanitizer catches for its own report.
        {"killed",
         [](uint32_t*, std::string&, std::string&) {
             raise(SIGTERM);
             return true;
         },
         Ending::Stopped, "Terminated"},
        {"gone", [](uint32_t*, std::string&, std::string&) -> bool { _exit(0); }, Ending::NoAnswer,
         ""},
        {"over time",
         [](uint32_t*, std::string&, std::string&) -> bool {
             raise(SIGXCPU);
             return true;
         },
         Ending::OverTime, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WorkApart work(c.work, kCount, 10);
        std::vector<uint32_t> words;
        std::string text, error;
        EXPECT_EQ(work.finish(words, text, error), c.ending);
        EXPECT_NE(error.find(c.said), std::string::npos) << error;
        ASSERT_EQ(words.size(), kCount);
        if (c.ending == Ending::Done) {
            EXPECT_EQ(text, std::string(300000, 's'));
            for (size_t i = 0; i < kCount; i += 4099)
                EXPECT_EQ(words[i], static_cast<uint32_t>(i * 2654435761u));
        }
    }
}
