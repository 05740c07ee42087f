// Adapter sizes, colours and mode numbers as the graphics library reported them on DOS.
#include "platform/graphics/adapters.h"

#include <charconv>
#include <cstdlib>
#include <string>

namespace platform::graphics {

namespace {

// Order matters where entries share numbers: adapter_of takes the first match, so driver 9 with
// mode 2 gives vga and its 15, and svga, further down, is reached by name alone.
constexpr Adapter kAdapters[] = {
    {"vga", 9, 2, 640, 480, 15}, // VGA, VGAHI
    {"ega", 3, 1, 640, 350, 15}, // EGA, EGAHI
    {"cga", 1, 4, 640, 200, 1},  // CGA, CGAHI
    {"mcga", 2, 5, 640, 480, 1}, // MCGA, MCGAHI
    {"herc", 7, 0, 720, 348, 1}, // HERCMONO, HERCMONOHI
    // Not a mode the DOS library had: VGA's size with the 256 colours of the CAD colour index.
    {"svga", 9, 2, 640, 480, 255},
};

// Empty until use_screen is called; once set, detect_adapter returns before it looks at the
// environment.
std::optional<ScreenSize> g_chosen_screen;

// The whole text must be one decimal number that fits an int: "1080p" stops short of the end and
// fails. A minus sign does parse, so "-5" gets through here and is left to the caller's range
// check.
bool read_side(std::string_view text, int& side) {
    const char* end = text.data() + text.size();
    auto [at, error] = std::from_chars(text.data(), end, side);
    return error == std::errc() && at == end && !text.empty();
}

} // namespace

std::optional<ScreenSize> read_screen_size(std::string_view text, std::string& problem) {
    if (text == "native") return ScreenSize{true, 0, 0};
    const size_t by = text.find('x');
    ScreenSize size;
    // The npos test has to come first, since npos + 1 wraps to 0 and the second substr would then
    // take the whole text. With "1920x1080x2" the split is at the first x, and "1080x2" fails as a
    // side.
    if (by == std::string_view::npos || !read_side(text.substr(0, by), size.width) ||
        !read_side(text.substr(by + 1), size.height)) {
        problem = "a screen is WIDTHxHEIGHT in pixels (1920x1080) or native: " + std::string(text);
        return std::nullopt;
    }
    // Both limits are themselves accepted. Native has returned by now, so its zero sides never
    // meet this check.
    for (int side : {size.width, size.height})
        if (side < kSmallestScreenSide || side > kLargestScreenSide) {
            problem = "a screen's sides are from " + std::to_string(kSmallestScreenSide) + " to " +
                      std::to_string(kLargestScreenSide) + " pixels: " + std::string(text);
            return std::nullopt;
        }
    return size;
}

std::optional<ScreenSize> read_screen_option(std::string_view value, NativeScreen native,
                                             std::string& problem) {
    std::optional<ScreenSize> size = read_screen_size(value, problem);
    if (size && size->native && native == NativeScreen::Refused) {
        problem = "what is made here has no display of its own: it takes WIDTHxHEIGHT";
        size.reset();
    }
    // Reached by a failed reading and a refused native alike, so both messages get the prefix.
    if (!size) problem = "--screen: " + problem;
    return size;
}

Adapter screen_adapter(const ScreenSize& size) {
    // The DOS library knew no such mode: VGA's numbers stand for it where a program asks.
    return Adapter{"screen", 9,   2, size.native ? 0 : size.width, size.native ? 0 : size.height,
                   255,      true};
}

void use_screen(const ScreenSize& size) {
    g_chosen_screen = size;
}

std::optional<Adapter> adapter_named(std::string_view name) {
    for (const Adapter& a : kAdapters)
        if (name == a.name) return a;
    if (name == "screen") return screen_adapter(ScreenSize{true, 0, 0});
    std::string ignored;
    // A size such as "800x600" makes a screen adapter, while "native" reads well but is turned
    // down: as an adapter name, the display's own size is "screen".
    if (auto size = read_screen_size(name, ignored); size && !size->native)
        return screen_adapter(*size);
    return std::nullopt;
}

std::optional<Adapter> detect_adapter() {
    if (g_chosen_screen) return screen_adapter(*g_chosen_screen);
    const char* chosen = std::getenv("LUMIVOX_ADAPTER");
    // An empty variable counts as unset, but an unknown name gives nullopt rather than falling
    // back to vga.
    return adapter_named(chosen && *chosen ? chosen : "vga");
}

std::optional<Adapter> adapter_of(int driver, int mode) {
    for (const Adapter& a : kAdapters)
        if (a.driver == driver && a.mode == mode) return a;
    return std::nullopt;
}

} // namespace platform::graphics
