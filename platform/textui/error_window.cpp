// The error window of the kit, placed near the cursor and kept on the screen.
#include "platform/textui/error_window.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

#include "platform/bios/keyboard.h"
#include "platform/textui/cell_screen.h"
#include "platform/textui/text_keys.h"
#include "platform/textui/windows.h"

namespace platform::textui {

namespace {
int g_bells = 0;
constexpr uint8_t kFrameAttribute = 0x4E; // yellow on red
constexpr uint8_t kTextAttribute = 0x4F;  // white on red
} // namespace

void ring_bell() {
    ++g_bells;
    if (isatty(STDOUT_FILENO)) (void)!write(STDOUT_FILENO, "\a", 1);
}

int bells_rung() {
    return g_bells;
}

void kit_error_window(const std::string& message) {
    int width = std::clamp(static_cast<int>(message.size()) + 4, 13, kColumns);
    int top = std::clamp(cursor_row() + 1, 0, kRows - 3);
    int left = std::clamp(cursor_column() - width / 2, 0, kColumns - width);
    if (open_window(top, left, top + 2, left + width - 1, Border::Single, kFrameAttribute,
                    kTextAttribute) < 0)
        return;
    window_title("[ Error ]", kFrameAttribute);
    window_centre(0, message.substr(0, static_cast<size_t>(width - 2)), kTextAttribute);
    ring_bell();
    // A hot key served (0) leaves the box waiting; the end of all input does not.
    while (read_text_key() == 0 && !bios::input_ended()) {}
    close_window();
}

} // namespace platform::textui
