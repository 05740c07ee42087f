// Keys from the program's standard input: a terminal in raw mode, or plain bytes from a pipe.
#pragma once

#include "keyboard.h"
#include "terminal_keys.h"

#include <cstddef>
#include <string>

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

// Puts the terminal back as it was, if raw mode was taken, after writing the reset bytes that a
// user of the terminal left (see below); safe to call any number of times and from signals.
void restore_console();

// Bytes that put the terminal's screen back (leave the alternate screen, show the cursor, stop
// mouse reports), written by restore_console on every way out; empty for none.
void set_terminal_reset(const std::string& bytes);

// Takes the terminal in raw mode (no echo, keys as they come) if standard input is one.
void enter_raw_mode();

// Receives the terminal's mouse reports; without a listener they are read and dropped.
using MouseListener = void (*)(const TerminalEvent& event);
void set_mouse_listener(MouseListener listener);

} // namespace platform::bios
