// The PC keyboard's scan codes for the US layout, as the BIOS keyboard service reports them.
#include "platform/bios/bios_keys.h"

#include <cctype>
#include <charconv>
#include <cstring>

namespace platform::bios {

namespace {

// Scan codes of the keys that type the printable characters, unshifted and shifted.
struct CharKey {
    // The two characters double as the lookup keys, so a letter's case alone picks the column.
    // Space has the same value in both.
    unsigned char plain;
    unsigned char shifted;
    uint8_t scan;
};

// Searched from the front by character, so the row order carries no meaning as long as no
// character appears in two rows. A character missing here makes code_for_char return nullopt,
// which the script parser reports as an error.
constexpr CharKey kCharKeys[] = {
    {'1', '!', 0x02}, {'2', '@', 0x03},  {'3', '#', 0x04}, {'4', '$', 0x05}, {'5', '%', 0x06},
    {'6', '^', 0x07}, {'7', '&', 0x08},  {'8', '*', 0x09}, {'9', '(', 0x0A}, {'0', ')', 0x0B},
    {'-', '_', 0x0C}, {'=', '+', 0x0D},  {'q', 'Q', 0x10}, {'w', 'W', 0x11}, {'e', 'E', 0x12},
    {'r', 'R', 0x13}, {'t', 'T', 0x14},  {'y', 'Y', 0x15}, {'u', 'U', 0x16}, {'i', 'I', 0x17},
    {'o', 'O', 0x18}, {'p', 'P', 0x19},  {'[', '{', 0x1A}, {']', '}', 0x1B}, {'a', 'A', 0x1E},
    {'s', 'S', 0x1F}, {'d', 'D', 0x20},  {'f', 'F', 0x21}, {'g', 'G', 0x22}, {'h', 'H', 0x23},
    {'j', 'J', 0x24}, {'k', 'K', 0x25},  {'l', 'L', 0x26}, {';', ':', 0x27}, {'\'', '"', 0x28},
    {'`', '~', 0x29}, {'\\', '|', 0x2B}, {'z', 'Z', 0x2C}, {'x', 'X', 0x2D}, {'c', 'C', 0x2E},
    {'v', 'V', 0x2F}, {'b', 'B', 0x30},  {'n', 'N', 0x31}, {'m', 'M', 0x32}, {',', '<', 0x33},
    {'.', '>', 0x34}, {'/', '?', 0x35},  {' ', ' ', 0x39},
};

// Returns a pointer into the static table, valid for the whole run, or nullptr when no key types
// c. The out parameter is written only on a match; the plain column is tested first, so a space
// counts as unshifted.
const CharKey* find_char_key(unsigned char c, bool& shifted) {
    for (const CharKey& k : kCharKeys) {
        if (k.plain == c) {
            shifted = false;
            return &k;
        }
        if (k.shifted == c) {
            shifted = true;
            return &k;
        }
    }
    return nullptr;
}

// Packs the scan code into the high byte and the character into the low one: scan 0x1E with 'a'
// (0x61) gives 0x1E61.
uint16_t make(uint8_t scan, uint8_t ch) {
    return static_cast<uint16_t>(scan << 8 | ch);
}

// Plain, Shift, Ctrl and Alt codes of the keys without characters (0 where the PC has none).
struct NamedCodes {
    NamedKey key;
    // The initialisers below rely on this column order: plain, Shift, Ctrl, Alt.
    uint16_t plain, shift, ctrl, alt;
};

// Every NamedKey needs a row here; code_for_named gives 0 for a key without one. The plain column
// repeats values that bios_keys.h also names, such as kEnter, so the two must be changed together.
constexpr NamedCodes kNamed[] = {
    {NamedKey::Enter, 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},
    {NamedKey::Esc, 0x011B, 0x011B, 0x011B, 0x0100},
    {NamedKey::Tab, 0x0F09, 0x0F00, 0x9400, 0xA500},
    {NamedKey::Backspace, 0x0E08, 0x0E08, 0x0E7F, 0x0E00},
    {NamedKey::Space, 0x3920, 0x3920, 0x3920, 0x3920},
    {NamedKey::F1, 0x3B00, 0x5400, 0x5E00, 0x6800},
    {NamedKey::F2, 0x3C00, 0x5500, 0x5F00, 0x6900},
    {NamedKey::F3, 0x3D00, 0x5600, 0x6000, 0x6A00},
    {NamedKey::F4, 0x3E00, 0x5700, 0x6100, 0x6B00},
    {NamedKey::F5, 0x3F00, 0x5800, 0x6200, 0x6C00},
    {NamedKey::F6, 0x4000, 0x5900, 0x6300, 0x6D00},
    {NamedKey::F7, 0x4100, 0x5A00, 0x6400, 0x6E00},
    {NamedKey::F8, 0x4200, 0x5B00, 0x6500, 0x6F00},
    {NamedKey::F9, 0x4300, 0x5C00, 0x6600, 0x7000},
    {NamedKey::F10, 0x4400, 0x5D00, 0x6700, 0x7100},
    {NamedKey::F11, 0x8500, 0x8700, 0x8900, 0x8B00},
    {NamedKey::F12, 0x8600, 0x8800, 0x8A00, 0x8C00},
    {NamedKey::Up, 0x4800, 0x4800, 0x8D00, 0x9800},
    {NamedKey::Down, 0x5000, 0x5000, 0x9100, 0xA000},
    {NamedKey::Left, 0x4B00, 0x4B00, 0x7300, 0x9B00},
    {NamedKey::Right, 0x4D00, 0x4D00, 0x7400, 0x9D00},
    {NamedKey::Home, 0x4700, 0x4700, 0x7700, 0x9700},
    {NamedKey::End, 0x4F00, 0x4F00, 0x7500, 0x9F00},
    {NamedKey::PgUp, 0x4900, 0x4900, 0x8400, 0x9900},
    {NamedKey::PgDn, 0x5100, 0x5100, 0x7600, 0xA100},
    {NamedKey::Ins, 0x5200, 0x5200, 0x9200, 0xA200},
    {NamedKey::Del, 0x5300, 0x5300, 0x9300, 0xA300},
};

// Maps a script's spelling to a key; the code itself still comes from kNamed.
struct KeyName {
    const char* name;
    NamedKey key;
};

constexpr KeyName kKeyNames[] = {
    {"Enter", NamedKey::Enter}, {"Esc", NamedKey::Esc},
    {"Tab", NamedKey::Tab},     {"Backspace", NamedKey::Backspace},
    {"Space", NamedKey::Space}, {"F1", NamedKey::F1},
    {"F2", NamedKey::F2},       {"F3", NamedKey::F3},
    {"F4", NamedKey::F4},       {"F5", NamedKey::F5},
    {"F6", NamedKey::F6},       {"F7", NamedKey::F7},
    {"F8", NamedKey::F8},       {"F9", NamedKey::F9},
    {"F10", NamedKey::F10},     {"F11", NamedKey::F11},
    {"F12", NamedKey::F12},     {"Up", NamedKey::Up},
    {"Down", NamedKey::Down},   {"Left", NamedKey::Left},
    {"Right", NamedKey::Right}, {"Home", NamedKey::Home},
    {"End", NamedKey::End},     {"PgUp", NamedKey::PgUp},
    {"PgDn", NamedKey::PgDn},   {"Ins", NamedKey::Ins},
    {"Del", NamedKey::Del},
};

} // namespace

// Shift is not consulted, because c already is the shifted character: 'a' gives 0x1E61 and 'A'
// gives 0x1E41. Alt is tested before Ctrl and wins when both are held.
std::optional<uint16_t> code_for_char(unsigned char c, Modifiers mods) {
    bool shifted = false;
    const CharKey* k = find_char_key(c, shifted);
    if (!k) return std::nullopt;
    if (mods.alt) {
        // Alt codes carry no character, so the low byte is 0 and both cases of a letter give the
        // same code: Alt+a is 0x1E00.
        if (std::isalpha(c)) return make(k->scan, 0);
        // Alt with a digit replaces the key's own scan code: '1' to '9' run from 0x78 to 0x80, and
        // '0' follows at 0x81 because its key sits after the 9.
        if (std::isdigit(c))
            return make(static_cast<uint8_t>(c == '0' ? 0x81 : 0x78 + (c - '1')), 0);
        return make(k->scan, 0);
    }
    // Ctrl turns a letter into its place in the alphabet, whatever its case: Ctrl+C is scan 0x2E
    // with character 3, so 0x2E03. Other characters ignore Ctrl and keep their plain code.
    if (mods.ctrl && std::isalpha(c))
        return make(k->scan, static_cast<uint8_t>(std::tolower(c) - 'a' + 1));
    return make(k->scan, c);
}

// One modifier decides the column, with Alt before Ctrl before Shift; F1 with Alt and Shift held
// gives 0x6800.
uint16_t code_for_named(NamedKey key, Modifiers mods) {
    for (const NamedCodes& n : kNamed) {
        if (n.key != key) continue;
        if (mods.alt) return n.alt;
        if (mods.ctrl) return n.ctrl;
        if (mods.shift) return n.shift;
        return n.plain;
    }
    return 0;
}

std::optional<uint16_t> code_for_name(std::string_view name) {
    // Single characters go first, so "0" is the digit key and case is kept: "A" and "a" give
    // different codes.
    if (name.size() == 1) return code_for_char(static_cast<unsigned char>(name[0]));
    // The length test leaves a bare "0x" to the name table, where it matches nothing.
    if (name.size() > 2 && name[0] == '0' && (name[1] == 'x' || name[1] == 'X')) {
        unsigned value = 0;
        auto [end, ec] = std::from_chars(name.data() + 2, name.data() + name.size(), value, 16);
        // The prefix is skipped above because from_chars does not accept it. The whole rest must
        // be hex digits and fit 16 bits: "0x1C0D" passes, "0x1G" stops early and "0x10000" is too
        // large.
        if (ec != std::errc() || end != name.data() + name.size() || value > 0xFFFF)
            return std::nullopt;
        return static_cast<uint16_t>(value);
    }
    for (const KeyName& k : kKeyNames) {
        // Comparing lengths first keeps std::equal within k.name and stops a prefix such as "F1"
        // from matching "F10". Case is ignored, so "pgup" works.
        if (name.size() == std::strlen(k.name) &&
            std::equal(name.begin(), name.end(), k.name,
                       [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
            return code_for_named(k.key);
    }
    return std::nullopt;
}

} // namespace platform::bios
