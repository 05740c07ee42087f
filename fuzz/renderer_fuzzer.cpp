// Fuzz target: the slide renderer on arbitrary bytes, on every adapter's screen.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/backends/headless_host.h"
#include "platform/graphics/bgi.h"
#include "show/graphics_startup.h"
#include "show/slide_renderer.h"

// Draws the same bytes once per adapter, starting and closing graphics around each drawing. It
// aborts if graphics do not start, if the stream ends up past the input's size, or if the drawing
// changes the framebuffer's size.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        platform::backends::install_headless_host();
        return true;
    }();
    (void)ready;
    for (const char* adapter : {"vga", "ega", "cga", "mcga", "herc"}) {
        // Set before start_graphics so that each pass starts on its own adapter.
        setenv("LUMIVOX_ADAPTER", adapter, 1);
        if (!show::start_graphics()) std::abort();
        const size_t pixels = platform::graphics::framebuffer().pixels.size();
        FILE* f =
            size ? fmemopen(const_cast<uint8_t*>(data), size, "rb") : std::fopen("/dev/null", "rb");
        if (!f) return 0;
        // Only "cga" begins with c, so it alone passes 4.
        show::draw_slide(f, adapter[0] == 'c' ? 4 : -1);
        if (std::ftell(f) > static_cast<long>(size)) std::abort();
        std::fclose(f);
        if (platform::graphics::framebuffer().pixels.size() != pixels) std::abort();
        platform::graphics::close_graph();
    }
    return 0;
}
