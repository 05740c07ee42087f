// Input scripts of headless runs: one event a line, read from LUMIVOX_INPUT.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::bios {

struct ScriptEvent {
    enum class Kind { Key, Move, Press, Release, Click, RightClick, Drag, Ticks, Snap } kind;
    uint16_t key = 0;
    int x = 0;
    int y = 0;
    int to_x = 0; // drag
    int to_y = 0;
    long ticks = 0;
    std::string name; // snap
    int line = 0;
};

// Parses a whole script; on a bad line, nullopt and a message naming the line.
std::optional<std::vector<ScriptEvent>> parse_input_script(const std::string& text,
                                                           std::string& error);

} // namespace platform::bios
