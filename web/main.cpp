// lumiweb: a presentation as one web page.
#include "core/presentation.h"
#include "core/program_options.h"
#include "platform/backends/host_choice.h"
#include "web/web_show.h"

int main(int argc, char** argv) {
    bool sharp = false;
    static const core::ProgramAbout about = {
        "lumiweb",
        "[OPTIONS] NAME [OUT]",
        "Writes the presentation NAME.LVP as one web page, OUT.html (NAME.html when OUT is\n"
        "not given), that plays it in any browser, offline: links, overlays, the history\n"
        "and timed controls as lumishow plays them.",
        {{"sharp", 0, core::Option::Value::None, 0, nullptr,
          "the page draws the slides' lines at the screen's own resolution,\n"
          "with a button back to pixels"}},
        1,
        2};
    const core::CommandLine line = core::read_command_line(
        argc, argv, about, [&](int, const std::string&, std::string&) { return sharp = true; });
    if (line.end) return *line.end;
    platform::backends::install_console_host();
    return web::web_main(core::presentation, line.words, sharp);
}
