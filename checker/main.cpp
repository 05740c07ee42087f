// lumicheck: lists what is wrong in a presentation, or draws its map.
#include <cstdio>
#include <cstring>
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
    if (core::answer_help_or_version(
            argc, argv,
            {"lumicheck", "[--dot] NAME",
             "Lists what is wrong in the presentation NAME.LVP, a line each: missing slide files,\n"
             "links to no slide, slides no link reaches, areas no click can hit, timed controls\n"
             "that never fire, commands not found. With --dot, writes the show's map for\n"
             "Graphviz instead, every control in it and problems in red. Exit status 0: nothing\n"
             "found (or the map drawn), 1: something found, 2: unreadable."}))
        return 0;
    platform::backends::install_console_host();
    bool dot = argc == 3 && std::strcmp(argv[1], "--dot") == 0;
    if (argc != 2 && !dot) {
        std::fprintf(stderr, "Usage: lumicheck [--dot] NAME\n");
        return 2;
    }
    const std::string name = core::without_lvp(argv[dot ? 2 : 1]);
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
