// The author's loop: the presentation and its slide files watched while the show plays, and
// read again once they are whole, so that a file caught half written is never shown.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/presentation.h"
#include "platform/dos/file_watch.h"

namespace show {

class ShowWatch {
  public:
    // Watches the presentation read from `name` and the slide files of p.
    ShowWatch(const char* name, const core::Presentation& p);
    ~ShowWatch();

    // True when a file changed since the last reload, at once, or, after a reload that found
    // a file unfinished, each time a few ticks have passed; never waits.
    bool changed();

    // Reads the presentation again. The new one when it and the slide it would show (number
    // `current` if it still has it, else its first) are whole; null when something is not yet,
    // and it is tried again later. The new presentation lives until the next reload.
    const core::Presentation* reload(int16_t current);

  private:
    void watch_files(const core::Presentation& p);

    std::string m_name;
    std::unique_ptr<core::OwnedPresentation> m_current;
    platform::dos::FileWatch m_watch;
    bool m_retry = false;
    uint32_t m_retry_at = 0;
};

} // namespace show
