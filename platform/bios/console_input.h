// Keys from the program's standard input: a terminal's bytes (keys and mouse reports) or plain
// bytes from a pipe.
#pragma once

#include <cstddef>

#include "platform/bios/terminal_keys.h"

namespace platform::bios {

class ConsoleReader {
  public:
    // Receives the terminal's mouse reports.
    using MouseSink = void (*)(const TerminalEvent& event, void* context);

    // Reads what standard input holds, waiting up to timeout_ms (0: not at all, -1: for ever)
    // for the first byte; keys go to the BIOS queue, mouse reports to the sink (dropped when it
    // is null). A signal ends the wait early.
    void read(int timeout_ms, MouseSink sink, void* context);
    bool ended() const { return m_ended; }

  private:
    bool fill(int timeout_ms);
    bool m_ended = false;
    unsigned char m_pending[64];
    size_t m_count = 0;
};

} // namespace platform::bios
