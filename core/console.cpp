// Keys from the BIOS queue and the console questions built on them.
#include "core/console.h"

#include <cstdio>
#include <string>

#include "platform/bios/keyboard.h"
#include "platform/dos/dos_paths.h"
#include "platform/textui/console_text.h"

namespace core {

// Reduces a BIOS key code to one int and builds the yes/no questions on it. A character comes back
// as itself; a key without one comes back as its high byte negated, so 0x3B00 gives -59.
int read_key() {
    uint16_t code = platform::bios::read_key_code();
    int character = code & 0xFF;
    if (character != 0) return character;
    return -(code >> 8);
}

bool read_yes_no() {
    // Shows any buffered prompt before the wait for a key begins.
    std::fflush(stdout);
    for (;;) {
        int key = read_key();
        if (key == 'Y' || key == 'y') {
            platform::textui::console_write("Y");
            return true;
        }
        // Ended input counts as No; otherwise the loop would beep without end.
        if (key == 'N' || key == 'n' || (key == 0 && platform::bios::input_ended())) {
            platform::textui::console_write("N");
            return false;
        }
        platform::textui::console_write("\a");
    }
}

bool ask_overwrite(const char* path) {
    if (!platform::dos::file_exists(path)) return true;
    platform::textui::console_printf("\nOK to overwrite file: %s (Y/N)? ", path);
    return read_yes_no();
}

void print_message(const char* message, int16_t) {
    platform::textui::console_write(std::string(message) + "\n");
}

void print_including(const std::string& found) {
    std::printf("\nIncluding file: %s", found.c_str());
}

} // namespace core
