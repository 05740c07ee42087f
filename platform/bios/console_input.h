// Keys from the program's standard input: a terminal in raw mode, or plain bytes from a pipe.
#pragma once

#include "keyboard.h"

#include <cstddef>

namespace platform::bios {

class ConsoleInput : public InputSource {
public:
    void pump(bool waiting) override;
    bool ended() const override { return m_ended; }

private:
    bool m_ended = false;
    unsigned char m_pending[64];
    size_t m_count = 0;
};

// The one console source of the program.
ConsoleInput& console_input();

// Puts the terminal back as it was, if raw mode was taken; safe to call any number of times.
void restore_console();

} // namespace platform::bios
