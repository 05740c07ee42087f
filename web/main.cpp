// lumiweb: a presentation as one web page.
#include "core/presentation.h"
#include "core/program_options.h"
#include "platform/backends/ending_signals.h"
#include "platform/backends/host_choice.h"
#include "platform/graphics/adapters.h"
#include "web/web_show.h"

// Gathers the options into local variables that the callback fills by reference, then passes them,
// with the shared presentation and the remaining words, to web_main, whose result becomes the exit
// status.
int main(int argc, char** argv) {
    platform::end_at_once_on_signals();
    bool sharp = false;
    static const core::ProgramAbout about = {
        "lumiweb",
        "[OPTIONS] NAME [OUT]",
        "Writes the presentation NAME.LVP as one web page, OUT.html (NAME.html when OUT is\n"
        "not given), that plays it in any browser, offline: links, overlays, the history\n"
        "and timed controls as lumishow plays them.",
        {{"sharp", 0, core::Option::Value::None, 0, nullptr,
          "the page draws the slides' lines at the screen's own resolution,\n"
          "with a button back to pixels"},
         {"screen", 0, core::Option::Value::Required, 1, "WxH",
          "a page in the shape of a screen of WIDTHxHEIGHT pixels, the\n"
          "slides stretched to it (640x480)"}},
        1,
        2};
    // Kept when no size is given: 640 x 480 is the one size at which show_page writes no palette
    // and, unless sharp, draws large slides ahead as frames.
    platform::graphics::ScreenSize screen{false, 640, 480};
    const core::CommandLine line = core::read_command_line(
        argc, argv, about, [&](int id, const std::string& value, std::string& problem) {
            // The assignment yields true, so the flag is set and reported as accepted in one step.
            if (id == 0) return sharp = true;
            auto size = platform::graphics::read_screen_option(
                value, platform::graphics::NativeScreen::Refused, problem);
            // A size that can't be read leaves the earlier one in place and returns false.
            if (size) screen = *size;
            return size.has_value();
        });
    // Has to precede web_main, which reads words[0] without checking the count.
    if (line.end) return *line.end;
    platform::backends::install_console_host();
    return web::web_main(core::presentation, line.words, sharp, screen.width, screen.height);
}
