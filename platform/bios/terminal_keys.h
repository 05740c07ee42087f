// Decoding of the bytes a terminal sends for keys and mouse reports.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::bios {

struct TerminalEvent {
    enum class Kind { None, Incomplete, Key, Mouse } kind = Kind::None;
    uint16_t key = 0;
    // Mouse reports (SGR form): button 0 left, 1 middle, 2 right, 32 and up for motion.
    int button = 0;
    bool pressed = false;
    int column = 0; // 0-based cell
    int row = 0;
    size_t consumed = 0;
};

// Decodes the first event in the bytes. Incomplete when the bytes may be the start of a longer
// sequence (a lone Esc is Incomplete until the caller decides that nothing more follows).
TerminalEvent decode_terminal_input(const unsigned char* bytes, size_t length);

// The event for a lone Esc when no more bytes followed it in time.
TerminalEvent lone_escape();

} // namespace platform::bios
