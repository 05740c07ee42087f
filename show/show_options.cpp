// Key sequences of the kiosk's way out.
#include "show/show_options.h"

#include <sstream>

#include "platform/bios/bios_keys.h"

namespace show {

// Turns key names separated by white space into BIOS codes, the built-in sequence passing through
// the same parser as other text.
std::vector<uint16_t> default_kiosk_exit_keys() {
    std::vector<uint16_t> keys;
    parse_key_sequence("F10 q u i t", keys);
    return keys;
}

bool parse_key_sequence(const std::string& text, std::vector<uint16_t>& keys) {
    std::istringstream in(text);
    std::vector<uint16_t> parsed;
    std::string name;
    while (in >> name) {
        auto code = platform::bios::code_for_name(name);
        if (!code) return false;
        parsed.push_back(*code);
    }
    if (parsed.empty()) return false;
    // Replaced only once every name is known, so a false return leaves the caller's keys
    // untouched.
    keys = std::move(parsed);
    return true;
}

} // namespace show
