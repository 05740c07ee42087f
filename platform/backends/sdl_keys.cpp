// The translation table from SDL keys to the PC keyboard's codes, with Shift, Ctrl and Alt forms.
#include "platform/backends/sdl_keys.h"

#include <cctype>

#include "platform/bios/bios_keys.h"

namespace platform::backends {

namespace {

using bios::NamedKey;

// A key press is looked up in two constant tables, then among four keypad operators, then as Space
// or a printable ASCII character; the first match decides, and a key that matches nowhere gives 0.
// The code here settles which key or character is meant, and the bios functions turn that and the
// modifiers into a number, except for a few keypad codes written out in place. Nothing is kept
// between calls, since the lock and modifier states come with the key itself.
struct NamedSdlKey {
    SDL_Keycode sym;
    NamedKey key;
};

// Enter, Esc, Tab and Backspace have SDL values below 128 but are not printable, so without their
// rows they would fall through to 0.
constexpr NamedSdlKey kNamed[] = {
    {SDLK_RETURN, NamedKey::Enter},
    {SDLK_KP_ENTER, NamedKey::Enter},
    {SDLK_ESCAPE, NamedKey::Esc},
    {SDLK_TAB, NamedKey::Tab},
    {SDLK_BACKSPACE, NamedKey::Backspace},
    {SDLK_F1, NamedKey::F1},
    {SDLK_F2, NamedKey::F2},
    {SDLK_F3, NamedKey::F3},
    {SDLK_F4, NamedKey::F4},
    {SDLK_F5, NamedKey::F5},
    {SDLK_F6, NamedKey::F6},
    {SDLK_F7, NamedKey::F7},
    {SDLK_F8, NamedKey::F8},
    {SDLK_F9, NamedKey::F9},
    {SDLK_F10, NamedKey::F10},
    {SDLK_F11, NamedKey::F11},
    {SDLK_F12, NamedKey::F12},
    {SDLK_UP, NamedKey::Up},
    {SDLK_DOWN, NamedKey::Down},
    {SDLK_LEFT, NamedKey::Left},
    {SDLK_RIGHT, NamedKey::Right},
    {SDLK_HOME, NamedKey::Home},
    {SDLK_END, NamedKey::End},
    {SDLK_PAGEUP, NamedKey::PgUp},
    {SDLK_PAGEDOWN, NamedKey::PgDn},
    {SDLK_INSERT, NamedKey::Ins},
    {SDLK_DELETE, NamedKey::Del},
};

// With Num Lock off the keypad is the cursor block, as on the PC.
struct KeypadKey {
    SDL_Keycode sym;
    char digit;
    NamedKey key;
    // False for the 5 alone, whose `key` is a filler that is then not read.
    bool has_key;
};

constexpr KeypadKey kKeypad[] = {
    {SDLK_KP_0, '0', NamedKey::Ins, true},      {SDLK_KP_1, '1', NamedKey::End, true},
    {SDLK_KP_2, '2', NamedKey::Down, true},     {SDLK_KP_3, '3', NamedKey::PgDn, true},
    {SDLK_KP_4, '4', NamedKey::Left, true},     {SDLK_KP_5, '5', NamedKey::Enter, false},
    {SDLK_KP_6, '6', NamedKey::Right, true},    {SDLK_KP_7, '7', NamedKey::Home, true},
    {SDLK_KP_8, '8', NamedKey::Up, true},       {SDLK_KP_9, '9', NamedKey::PgUp, true},
    {SDLK_KP_PERIOD, '.', NamedKey::Del, true},
};

// The strings pair up by position, as on a US keyboard, and must stay equally long: index 14 is
// ';' in one and ':' in the other. A character in neither comes back unchanged.
char shifted(char c) {
    static constexpr const char* kPlain = "1234567890-=[];'`\\,./";
    static constexpr const char* kShift = "!@#$%^&*()_+{}:\"~|<>?";
    if (std::isalpha(static_cast<unsigned char>(c))) return static_cast<char>(std::toupper(c));
    for (int i = 0; kPlain[i]; ++i)
        if (kPlain[i] == c) return kShift[i];
    return c;
}

} // namespace

uint16_t bios_code_for(const SDL_Keysym& key) {
    bios::Modifiers mods;
    mods.shift = key.mod & KMOD_SHIFT;
    mods.ctrl = key.mod & KMOD_CTRL;
    mods.alt = key.mod & KMOD_ALT;
    for (const NamedSdlKey& n : kNamed)
        if (n.sym == key.sym) return bios::code_for_named(n.key, mods);
    for (const KeypadKey& k : kKeypad) {
        if (k.sym != key.sym) continue;
        // Shift overrides Num Lock: keypad 7 gives '7' with Num Lock on, but Home when Shift is
        // held too. The result is dereferenced unchecked, so `digit` may hold only characters that
        // code_for_char knows.
        if ((key.mod & KMOD_NUM) && !mods.shift)
            return *bios::code_for_char(static_cast<unsigned char>(k.digit));
        return k.has_key ? bios::code_for_named(k.key, mods) : 0x4C00;
    }
    // The high byte is the scan code and the low byte the character, so 0x4E2B ends in 0x2B, '+'.
    // Modifiers change nothing here.
    switch (key.sym) {
    case SDLK_KP_PLUS:
        return 0x4E2B;
    case SDLK_KP_MINUS:
        return 0x4A2D;
    case SDLK_KP_MULTIPLY:
        return 0x372A;
    case SDLK_KP_DIVIDE:
        return 0x352F;
    default:
        break;
    }
    if (key.sym == SDLK_SPACE) return bios::code_for_named(NamedKey::Space, mods);
    // The range test must come before isprint, which is undefined for the large values SDL gives
    // to keys without a character.
    if (key.sym > 0 && key.sym < 128 && std::isprint(static_cast<int>(key.sym))) {
        char c = static_cast<char>(key.sym);
        bool caps = (key.mod & KMOD_CAPS) && std::isalpha(static_cast<unsigned char>(c));
        // Shift and Caps Lock cancel out on letters: 'a' becomes 'A' with either and stays 'a'
        // with both. Caps Lock leaves '1' alone.
        if (mods.shift != caps) c = shifted(c);
        auto code =
            bios::code_for_char(static_cast<unsigned char>(c), {mods.shift, mods.ctrl, mods.alt});
        return code ? *code : 0;
    }
    return 0;
}

} // namespace platform::backends
