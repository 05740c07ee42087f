// Work done in a child process of its own, so that a fault of a library it calls (librsvg
// aborts on some documents, where a Rust assertion fails) ends the child and is reported,
// instead of ending the program: the words it writes come back in memory shared with it, its
// text and its error through a pipe.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace platform::dos {

// Writes `words` (as many as were asked for, zero at the start); `text` and `error` are handed
// back as they are left. False when the work could not be done.
using Work = std::function<bool(uint32_t* words, std::string& text, std::string& error)>;

class WorkApart {
  public:
    // Starts the work in a child with `word_count` words to write and at most `cpu_seconds` of
    // processor time; where no child can be made, the work is done here when finish() is called.
    WorkApart(Work work, size_t word_count, int cpu_seconds);
    ~WorkApart();
    WorkApart(const WorkApart&) = delete;
    WorkApart& operator=(const WorkApart&) = delete;

    // How the work ended: done, or refused with its own error, or the child stopped by a signal
    // (`error` names it), or over its processor time, or still for half a minute (waiting on
    // what will not come), or ended without an answer.
    enum class Ending { Done, Refused, Stopped, OverTime, Stuck, NoAnswer };
    // Waits for the work; its words and text when it was done.
    Ending finish(std::vector<uint32_t>& words, std::string& text, std::string& error);

  private:
    Work m_work;
    size_t m_count;
    int m_seconds;
    uint32_t* m_shared = nullptr;
    pid_t m_child = -1;
    int m_from_child = -1;
};

} // namespace platform::dos
