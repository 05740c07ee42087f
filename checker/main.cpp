// lumicheck: lists what is wrong in a presentation, or draws its map.
#include <cstdio>
#include <string>

#include "checker/link_check.h"
#include "checker/link_graph.h"
#include "core/error_report.h"
#include "core/loaded_show.h"
#include "core/presentation.h"
#include "core/presentation_names.h"
#include "core/program_options.h"
#include "platform/backends/host_choice.h"

int main(int argc, char** argv) {
    bool dot = false;
    static const core::ProgramAbout about = {
        "lumicheck",
        "[OPTIONS] NAME",
        "Lists what is wrong in the presentation NAME.LVP, a line each: missing slide files,\n"
        "links to no slide, slides no link reaches, areas no click can hit, timed controls\n"
        "that never fire, commands not found. Exit status 0: nothing found (or the map\n"
        "drawn), 1: something found, 2: a wrong command line or an unreadable show.",
        {{"dot", 0, core::Option::Value::None, 0, nullptr,
          "writes the show's map for Graphviz instead, every control in it\n"
          "and problems in red"}},
        1,
        1};
    // A wrong command line ends with 2 (core::kWrongUsage), as an unreadable show does: 1
    // means findings only.
    const core::CommandLine line = core::read_command_line(
        argc, argv, about, [&](int, const std::string&, std::string&) { return dot = true; });
    if (line.end) return *line.end;
    platform::backends::install_console_host();
    const std::string name = core::without_lvp(line.words[0]);
    core::LoadedShow show(core::presentation);
    // Every message goes to the standard error as one line, so the list on the standard
    // output stays a list of problems and each failure is said once.
    if (show.load(name, -1) < 0) {
        for (const core::Report& report : show.reports())
            core::print_damage(report.message.c_str(), report.help_category);
        return 2;
    }
    std::vector<checker::Finding> findings = checker::check_presentation(show);
    if (dot)
        std::fputs(checker::link_graph(core::presentation, findings).c_str(), stdout);
    else
        for (const checker::Finding& f : findings)
            std::printf("%s\n", checker::finding_line(core::presentation, f).c_str());
    core::close_presentation_file(core::presentation);
    core::free_presentation(core::presentation);
    // The map shows what is wrong in red: drawing it is the success asked for.
    if (dot) return 0;
    return findings.empty() ? 0 : 1;
}
