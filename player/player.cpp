// The player's entry: the launch record decides between the named file and the appended show.
#include "player/player.h"

#include <cstdio>
#include <string>
#include <vector>

#include "core/launch_record.h"
#include "core/loaded_show.h"
#include "core/presentation.h"
#include "player/player_options.h"
#include "show/show_runner.h"

namespace player {

namespace {

void print_usage() {
    std::printf("Lumivox Presentation System\n\nUsage:   LUMISHOW <infile>\nExample: LUMISHOW "
                "MYFILE\n");
}

} // namespace

int player_main(core::Presentation& presentation, int argc, char** argv) {
    const int32_t offset = core::embedded_offset();
    show::ShowOptions options;
    std::vector<std::string> words;
    std::string problem;
    if (!read_player_options(argc, argv, options, words, problem)) {
        std::fprintf(stderr, "lumishow: %s\n", problem.c_str());
        print_usage();
        return 1;
    }
    if (words.size() != 1 && offset <= 0) {
        print_usage();
        return 1;
    }
    // A self-running copy started without arguments has no name: its slides are inside it.
    const std::string name = words.empty() ? "" : words[0];
    core::LoadedShow show(presentation);
    int16_t count = show.load(name, offset);
    for (const core::Report& report : show.reports())
        core::print_report(report);
    bool ok = count >= 0;
    if (count > 0) ok = show::run_show(show, false, offset > 0, options);
    core::close_presentation_file(presentation);
    std::printf("\nLumivox 1.00\n");
    return ok ? 0 : 1;
}

} // namespace player
