// Fuzz target: the show runner and the pointer code playing an arbitrary compiled (or plain)
// presentation headless, under scripted input made from the bytes, on the virtual clock: every
// action, the history, timed controls, test mode's messages, with and without a mouse driver.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/loaded_show.h"
#include "core/presentation.h"
#include "core/presentation_reader.h"
#include "platform/backends/headless_host.h"
#include "platform/bios/ticks.h"
#include "platform/graphics/bgi.h"
#include "show/show_runner.h"

namespace {

// Thrown when the script or the clock's budget runs out: the show is left where it stands.
struct ShowStopped {};

[[noreturn]] void stop_show() {
    throw ShowStopped{};
}

// One input event a byte: clicks and moves over the screen, keys the show and the pointer
// emulation answer, and ticks.
std::string script_from(const uint8_t* bytes, size_t size) {
    static const char* const kKeys[] = {"Enter", "Esc",  "Ins",  "Del", "Up", "Down", "Left",
                                        "Right", "Home", "PgDn", "+",   "-",  "a",    "Space"};
    std::string script;
    for (size_t i = 0; i < size; ++i) {
        uint8_t b = bytes[i];
        std::string at = std::to_string(b * 37 % 640) + " " + std::to_string(b * 53 % 480);
        switch (b % 6) {
        case 0:
        case 1:
            script += "click " + at + "\n";
            break;
        case 2:
            script += "rclick " + at + "\n";
            break;
        case 3:
            script += std::string("key ") + kKeys[b / 6 % 14] + "\n";
            break;
        case 4:
            script += "ticks " + std::to_string(b / 6) + "\n";
            break;
        default:
            script += "move " + at + "\n";
            break;
        }
    }
    return script + "key Esc\n";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        // No command of a fuzzed presentation may run anything.
        setenv("COMSPEC", "/bin/true", 1);
        setenv("SHELL", "/bin/true", 1);
        setenv("LUMIVOX_ADAPTER", "vga", 1);
        if (!std::freopen("/dev/null", "w", stdout)) std::abort();
        platform::bios::use_virtual_clock(true);
        return true;
    }();
    (void)ready;
    if (size < 2) return 0;
    const uint8_t control = data[0];
    const size_t script_size = std::min<size_t>(control >> 2, size - 1);
    const bool test_mode = control & 1;
    if (control & 2)
        setenv("LUMIVOX_MOUSE", "none", 1);
    else
        unsetenv("LUMIVOX_MOUSE");
    auto host =
        std::make_unique<platform::backends::HeadlessHost>(script_from(data + 1, script_size));
    host->on_exhausted(stop_show);
    platform::install_host(std::move(host));
    platform::bios::set_virtual_clock_budget(20000, stop_show);

    const uint8_t* lvp = data + 1 + script_size;
    const size_t lvp_size = size - 1 - script_size;
    FILE* f = lvp_size ? fmemopen(const_cast<uint8_t*>(lvp), lvp_size, "rb")
                       : std::fopen("/dev/null", "rb");
    if (!f) return 0;
    core::Presentation presentation;
    int16_t count = core::read_presentation_stream(presentation, f);
    if (count > 0) {
        try {
            core::LoadedShow loaded(presentation);
            show::run_show(loaded, test_mode, !test_mode);
        } catch (const ShowStopped&) {}
    }
    platform::graphics::close_graph();
    platform::bios::set_virtual_clock_budget(0, nullptr);
    core::free_presentation(presentation);
    core::close_presentation_file(presentation);
    presentation.compiled = false;
    return 0;
}
