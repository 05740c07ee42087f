// The author's loop: the presentation and its slide files watched while the show plays, and
// read again once they are whole, so that a file caught half written is never shown.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/loaded_show.h"
#include "platform/dos/file_watch.h"

namespace show {

class ShowWatch {
  public:
    // Watches the files that `show` reads.
    explicit ShowWatch(core::LoadedShow& show);

    // True when a file changed since the last reload, at once, or, after a reload that found
    // a file unfinished, each time a while has passed; never waits.
    bool changed();

    // Reads the show again. The new one when it and the slide it would show (number `current`
    // if it still has it, else its first) are whole, that slide's bytes read and checked in the
    // show, to be drawn from; null when something is not yet, and it is tried again later. The
    // new show lives until the next reload.
    core::LoadedShow* reload(int16_t current);

    // A slide of the show on screen was found unfinished when it was to be drawn: the show is
    // read again soon, as after a reload that found it so.
    void try_again();

  private:
    void watch_files(core::LoadedShow& show);
    void not_yet(const std::string& why);

    std::string m_name;
    std::unique_ptr<core::LoadedShow> m_current;
    platform::dos::FileWatch m_watch;
    std::vector<std::string> m_files;
    bool m_retry = false;
    uint32_t m_retry_at = 0;
    // Since when the show has stayed unfinished, and whether that was said.
    bool m_unfinished = false;
    uint32_t m_unfinished_since = 0;
    uint32_t m_last_change = 0;
    bool m_said = false;
    // A line about it is on the screen until a whole version is taken.
    bool m_telling = false;
};

} // namespace show
