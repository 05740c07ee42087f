// Opens the real window, draws a slide, says "ready", and prints the BIOS code of each key it
// gets until Esc.
#include <cstdio>

#include "platform/backends/host_choice.h"
#include "platform/backends/window_host.h"
#include "platform/bios/keyboard.h"
#include "platform/graphics/bgi.h"
#include "show/graphics_startup.h"
#include "show/slide_renderer.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    platform::backends::install_host_from_environment(platform::backends::make_window_host);
    if (!show::start_graphics()) {
        std::printf("no graphics\n");
        return 1;
    }
    FILE* f = std::fopen(argv[1], "rb");
    if (!f) return 1;
    show::draw_slide(f, -1);
    std::fclose(f);
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        uint16_t code = platform::bios::read_key_code();
        std::printf("key %04X\n", code);
        std::fflush(stdout);
        if (code == 0x011B || code == 0) break;
    }
    platform::graphics::close_graph();
    return 0;
}
