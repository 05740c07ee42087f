// 16-bit BIOS key codes (scan code high, character low) and their translation from named keys.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform::bios {

inline constexpr uint16_t kEnter = 0x1C0D;
inline constexpr uint16_t kEsc = 0x011B;
inline constexpr uint16_t kTab = 0x0F09;
inline constexpr uint16_t kBackspace = 0x0E08;
inline constexpr uint16_t kSpace = 0x3920;
inline constexpr uint16_t kF1 = 0x3B00;
inline constexpr uint16_t kHome = 0x4700;
inline constexpr uint16_t kUp = 0x4800;
inline constexpr uint16_t kPgUp = 0x4900;
inline constexpr uint16_t kLeft = 0x4B00;
inline constexpr uint16_t kRight = 0x4D00;
inline constexpr uint16_t kEnd = 0x4F00;
inline constexpr uint16_t kDown = 0x5000;
inline constexpr uint16_t kPgDn = 0x5100;
inline constexpr uint16_t kIns = 0x5200;
inline constexpr uint16_t kDel = 0x5300;

// Keys that have no character of their own.
enum class NamedKey {
    Enter,
    Esc,
    Tab,
    Backspace,
    Space,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Up,
    Down,
    Left,
    Right,
    Home,
    End,
    PgUp,
    PgDn,
    Ins,
    Del,
};

struct Modifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// The code a PC keyboard gives for a printable ASCII character (US layout), with Ctrl and Alt
// forms for letters and digits; nullopt for characters the keyboard cannot type.
std::optional<uint16_t> code_for_char(unsigned char c, Modifiers mods = {});

// The code of a named key with its Shift, Ctrl and Alt forms where the PC has them.
uint16_t code_for_named(NamedKey key, Modifiers mods = {});

// Parses a key name as input scripts write it (Enter, F1, PgUp, a single character, 0xHHHH).
std::optional<uint16_t> code_for_name(std::string_view name);

} // namespace platform::bios
