// The graphics adapters a show can run on, chosen by LUMIVOX_ADAPTER.
#pragma once

#include <optional>
#include <string_view>

namespace platform::graphics {

struct Adapter {
    const char* name;
    int driver; // the graphics library's driver number
    int mode;   // its graphics mode number
    int width;
    int height;
    int max_colour;
};

// The adapter for a name (vga, ega, cga, mcga, herc, svga); nullopt for an unknown name.
std::optional<Adapter> adapter_named(std::string_view name);

// The adapter that automatic detection finds: LUMIVOX_ADAPTER, vga when it is unset.
std::optional<Adapter> detect_adapter();

// The adapter of a driver and mode number (the first, where two share them); nullopt for none.
std::optional<Adapter> adapter_of(int driver, int mode);

} // namespace platform::graphics
