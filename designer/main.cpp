// lumiedit: the presentation designer.
#include <string>

#include "core/program_options.h"
#include "designer/designer_frame.h"
#include "platform/backends/ending_signals.h"
#include "platform/backends/host_choice.h"
#include "platform/backends/window_host.h"
#include "platform/graphics/adapters.h"

int main(int argc, char** argv) {
    platform::end_at_once_on_signals();
    static const core::ProgramAbout about = {
        "lumiedit",
        "[NAME]",
        "Designs presentations: slides, controls and links, tested as they are, saved as "
        "NAME.LVP.\nOpens NAME.LVP when it is given.",
        {{"screen", 0, core::Option::Value::Required, 0, "WxH|native",
          "views and positions on a screen of WIDTHxHEIGHT pixels, or the\n"
          "display's own size, as lumishow --screen plays"}},
        0,
        1};
    const core::CommandLine line = core::read_command_line(
        argc, argv, about, [](int, const std::string& value, std::string& problem) {
            auto screen = platform::graphics::read_screen_option(
                value, platform::graphics::NativeScreen::Allowed, problem);
            if (screen) platform::graphics::use_screen(*screen);
            return screen.has_value();
        });
    if (line.end) return *line.end;
    // A window asked for by name and not to be had is an error, not a reason to play elsewhere.
    if (!platform::backends::install_host_from_environment(platform::backends::make_window_host))
        return 1;
    // The designer takes the name alone, whatever came around it.
    std::string name = line.words.empty() ? "" : line.words[0];
    char* words[] = {argv[0], name.data(), nullptr};
    return designer::designer_main(line.words.empty() ? 1 : 2, words);
}
