// The graphics adapters a show can run on, chosen by LUMIVOX_ADAPTER.
#pragma once

#include <optional>
#include <string_view>

namespace platform::graphics {

struct Adapter {
    const char* name;
    int driver; // the graphics library's driver number
    int mode;   // its graphics mode number
    int width;  // 0 on a screen of the display's own size, until it is known
    int height;
    int max_colour;
    // Pixels as wide as they are high, the picture shown in its own shape; the DOS adapters'
    // pictures were always shown 4:3, whatever their pixels.
    bool square_pixels = false;
};

// A screen's size as a command line or LUMIVOX_ADAPTER gives it: WIDTHxHEIGHT, or "native" (and
// the adapter name "screen") for the display's own size.
struct ScreenSize {
    bool native = false;
    int width = 0, height = 0;
};

// Screens from 16 to 8192 pixels a side: past it a picture would not fit in memory, and the
// pointer's coordinates are 16-bit.
inline constexpr int kSmallestScreenSide = 16;
inline constexpr int kLargestScreenSide = 8192;

// Reads WIDTHxHEIGHT or native; nullopt, with `problem` saying why, for anything else.
std::optional<ScreenSize> read_screen_size(std::string_view text, std::string& problem);

// A program's --screen value, as read_screen_size reads it, the problem said as the option's;
// native refused where what is made has no display of its own (a page, a slide file).
enum class NativeScreen { Allowed, Refused };
std::optional<ScreenSize> read_screen_option(std::string_view value, NativeScreen native,
                                             std::string& problem);

// The screen adapter of that size (or of the display's, native): the 256 CAD colours on square
// pixels.
Adapter screen_adapter(const ScreenSize& size);

// From now on automatic detection finds this screen, whatever LUMIVOX_ADAPTER says (a program's
// --screen).
void use_screen(const ScreenSize& size);

// The adapter for a name (vga, ega, cga, mcga, herc, svga; screen, the display's size; or a
// size WIDTHxHEIGHT); nullopt for an unknown name.
std::optional<Adapter> adapter_named(std::string_view name);

// The adapter that automatic detection finds: the screen of use_screen, else LUMIVOX_ADAPTER,
// vga when it is unset.
std::optional<Adapter> detect_adapter();

// The adapter of a driver and mode number (the first, where two share them); nullopt for none.
std::optional<Adapter> adapter_of(int driver, int mode);

} // namespace platform::graphics
