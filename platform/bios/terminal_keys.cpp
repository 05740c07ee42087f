// Terminal escape sequences (xterm and VT forms) turned into BIOS key codes and mouse reports.
#include "platform/bios/terminal_keys.h"

#include "platform/bios/bios_keys.h"

namespace platform::bios {

namespace {

TerminalEvent key_event(uint16_t code, size_t consumed) {
    TerminalEvent e;
    e.kind = TerminalEvent::Kind::Key;
    e.key = code;
    e.consumed = consumed;
    return e;
}

// consumed stays 0: nothing is remembered between calls, so the bytes must be kept and decoded
// again from the start once more have come.
TerminalEvent incomplete() {
    TerminalEvent e;
    e.kind = TerminalEvent::Kind::Incomplete;
    return e;
}

// xterm encodes modifiers as 1 + (shift 1, alt 2, ctrl 4).
Modifiers modifiers_from(int param) {
    Modifiers m;
    // A missing parameter (0) and 1 both mean no modifier. 6 gives bits 5, which is shift and
    // ctrl; bits above the lowest three are ignored.
    if (param > 1) {
        int bits = param - 1;
        m.shift = bits & 1;
        m.alt = bits & 2;
        m.ctrl = bits & 4;
    }
    return m;
}

// Serves both the ESC O and the ESC [ forms. The key is written only when the result is true;
// callers pass it uninitialised, so they must not read it after false.
bool final_letter_key(unsigned char c, NamedKey& key) {
    switch (c) {
    case 'A':
        key = NamedKey::Up;
        return true;
    case 'B':
        key = NamedKey::Down;
        return true;
    case 'C':
        key = NamedKey::Right;
        return true;
    case 'D':
        key = NamedKey::Left;
        return true;
    case 'H':
        key = NamedKey::Home;
        return true;
    case 'F':
        key = NamedKey::End;
        return true;
    case 'P':
        key = NamedKey::F1;
        return true;
    case 'Q':
        key = NamedKey::F2;
        return true;
    case 'R':
        key = NamedKey::F3;
        return true;
    case 'S':
        key = NamedKey::F4;
        return true;
    default:
        return false;
    }
}

bool tilde_key(int number, NamedKey& key) {
    switch (number) {
    // Terminals differ in the number they send for Home and End. The F-key numbers skip 16 and 22,
    // which fall to the default.
    case 1:
    case 7:
        key = NamedKey::Home;
        return true;
    case 2:
        key = NamedKey::Ins;
        return true;
    case 3:
        key = NamedKey::Del;
        return true;
    case 4:
    case 8:
        key = NamedKey::End;
        return true;
    case 5:
        key = NamedKey::PgUp;
        return true;
    case 6:
        key = NamedKey::PgDn;
        return true;
    case 11:
        key = NamedKey::F1;
        return true;
    case 12:
        key = NamedKey::F2;
        return true;
    case 13:
        key = NamedKey::F3;
        return true;
    case 14:
        key = NamedKey::F4;
        return true;
    case 15:
        key = NamedKey::F5;
        return true;
    case 17:
        key = NamedKey::F6;
        return true;
    case 18:
        key = NamedKey::F7;
        return true;
    case 19:
        key = NamedKey::F8;
        return true;
    case 20:
        key = NamedKey::F9;
        return true;
    case 21:
        key = NamedKey::F10;
        return true;
    case 23:
        key = NamedKey::F11;
        return true;
    case 24:
        key = NamedKey::F12;
        return true;
    default:
        return false;
    }
}

TerminalEvent plain_byte(unsigned char c) {
    switch (c) {
    case '\r':
    case '\n':
        return key_event(kEnter, 1);
    case '\t':
        return key_event(kTab, 1);
    case 0x7F:
    case 0x08:
        return key_event(kBackspace, 1);
    default:
        break;
    }
    // 3 becomes 'c' with ctrl held. The result is used unchecked, so code_for_char must have a
    // code for Ctrl with every letter.
    if (c >= 1 && c <= 26) return key_event(*code_for_char('a' + c - 1, {false, true, false}), 1);
    if (auto code = code_for_char(c)) return key_event(*code, 1);
    // Bytes the PC keyboard cannot type (UTF-8 and the like) pass as a bare character.
    return key_event(c, 1);
}

// ESC [ < b ; x ; y M|m
TerminalEvent sgr_mouse(const unsigned char* b, size_t n) {
    // ESC [ < 0 ; 10 ; 5 M gives button 0 pressed at column 9, row 4, with 10 bytes consumed.
    int values[3] = {0, 0, 0};
    int which = 0;
    for (size_t i = 3; i < n; ++i) {
        unsigned char c = b[i];
        if (c >= '0' && c <= '9') {
            // Further digits are dropped once a value reaches 100000, so a long run of them cannot
            // overflow the int.
            if (values[which] < 100000) values[which] = values[which] * 10 + (c - '0');
        } else if (c == ';') {
            if (++which > 2) return key_event(kEsc, i + 1);
        } else if (c == 'M' || c == 'm') {
            TerminalEvent e;
            e.kind = TerminalEvent::Kind::Mouse;
            e.button = values[0];
            e.pressed = c == 'M';
            e.column = values[1] - 1;
            e.row = values[2] - 1;
            e.consumed = i + 1;
            return e;
        } else {
            return key_event(kEsc, i + 1);
        }
    }
    return incomplete();
}

TerminalEvent escape_sequence(const unsigned char* b, size_t n) {
    if (n < 2) return incomplete();
    if (b[1] == 'O') {
        if (n < 3) return incomplete();
        NamedKey key;
        if (final_letter_key(b[2], key)) return key_event(code_for_named(key), 3);
        return key_event(kEsc, 1);
    }
    if (b[1] != '[') {
        // Alt held with a character; Alt+Backspace is the designer's undo.
        if (b[1] == 0x7F || b[1] == 0x08)
            return key_event(code_for_named(NamedKey::Backspace, {false, false, true}), 2);
        // ESC x is one event of two bytes. Where the character has no Alt code, Esc goes out alone
        // and the character is left for the next call.
        if (auto code = code_for_char(b[1], {false, false, true})) return key_event(*code, 2);
        return key_event(kEsc, 1);
    }
    if (n >= 3 && b[2] == '<') return sgr_mouse(b, n);
    int params[2] = {0, 0};
    // count is the number of parameters begun and params[count - 1] the one being filled. ESC [ 1
    // ; 5 C ends with 1 and 5: 5 means ctrl, so it is Ctrl+Right with 6 bytes consumed.
    int count = 0;
    for (size_t i = 2; i < n; ++i) {
        unsigned char c = b[i];
        if (c >= '0' && c <= '9') {
            if (count == 0) count = 1;
            if (params[count - 1] < 1000) params[count - 1] = params[count - 1] * 10 + (c - '0');
        } else if (c == ';') {
            if (count == 0) count = 1;
            if (count >= 2) return key_event(kEsc, i + 1);
            ++count;
        } else {
            NamedKey key;
            Modifiers mods = modifiers_from(count >= 2 ? params[1] : 0);
            if (c == '~' && tilde_key(params[0], key))
                return key_event(code_for_named(key, mods), i + 1);
            if (final_letter_key(c, key)) return key_event(code_for_named(key, mods), i + 1);
            // Back-tab: the letter itself stands for shift, so the parsed modifiers are not used.
            if (c == 'Z')
                return key_event(code_for_named(NamedKey::Tab, {true, false, false}), i + 1);
            // An unknown sequence is swallowed whole rather than typed as characters.
            TerminalEvent e;
            // The kind stays None while consumed is not 0: a caller must drop these bytes although
            // there is no event to act on.
            e.consumed = i + 1;
            return e;
        }
    }
    return incomplete();
}

} // namespace

TerminalEvent decode_terminal_input(const unsigned char* bytes, size_t length) {
    // None with 0 consumed, unlike a swallowed sequence, which is None with its length.
    if (length == 0) return {};
    if (bytes[0] != 0x1B) return plain_byte(bytes[0]);
    return escape_sequence(bytes, length);
}

TerminalEvent lone_escape() {
    return key_event(kEsc, 1);
}

} // namespace platform::bios
