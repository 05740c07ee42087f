// The kit's start-up on the host's text face.
#include "platform/textui/text_kit.h"

#include <cstdio>

#include "platform/host/host.h"
#include "platform/textui/cell_screen.h"
#include "platform/textui/text_mouse.h"

namespace platform::textui {

namespace {
// Starts the text screen by handing the shared cell screen to the host, then resetting the mouse
// and showing the first picture. If the host's text is already on, starting again skips the host
// step but still resets the mouse.
bool g_monochrome = false;
}

bool monochrome() {
    return g_monochrome;
}
void set_monochrome(bool on) {
    g_monochrome = on;
}

bool text_kit_init() {
    std::string problem;
    if (!host().text_on() && !host().start_text(screen(), problem)) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return false;
    }
    text_mouse_init();
    present_text();
    return true;
}

void text_kit_end() {
    host().end_text();
}

void present_text() {
    host().present();
}

} // namespace platform::textui
