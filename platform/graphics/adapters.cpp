// Adapter sizes, colours and mode numbers as the graphics library reported them on DOS.
#include "platform/graphics/adapters.h"

#include <cstdlib>

namespace platform::graphics {

namespace {

constexpr Adapter kAdapters[] = {
    {"vga", 9, 2, 640, 480, 15}, // VGA, VGAHI
    {"ega", 3, 1, 640, 350, 15}, // EGA, EGAHI
    {"cga", 1, 4, 640, 200, 1},  // CGA, CGAHI
    {"mcga", 2, 5, 640, 480, 1}, // MCGA, MCGAHI
    {"herc", 7, 0, 720, 348, 1}, // HERCMONO, HERCMONOHI
    // Not a mode the DOS library had: VGA's size with the 256 colours of the CAD colour index.
    {"svga", 9, 2, 640, 480, 255},
};

} // namespace

std::optional<Adapter> adapter_named(std::string_view name) {
    for (const Adapter& a : kAdapters)
        if (name == a.name) return a;
    return std::nullopt;
}

std::optional<Adapter> detect_adapter() {
    const char* chosen = std::getenv("LUMIVOX_ADAPTER");
    return adapter_named(chosen && *chosen ? chosen : "vga");
}

std::optional<Adapter> adapter_of(int driver, int mode) {
    for (const Adapter& a : kAdapters)
        if (a.driver == driver && a.mode == mode) return a;
    return std::nullopt;
}

} // namespace platform::graphics
