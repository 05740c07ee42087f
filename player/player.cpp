// The player's entry: the launch record decides between the named file and the appended show.
#include "player/player.h"

#include <cstdio>
#include <string>
#include <vector>

#include "core/launch_record.h"
#include "core/loaded_show.h"
#include "core/presentation.h"
#include "show/show_runner.h"

namespace player {

int player_main(core::Presentation& presentation, const show::ShowOptions& options,
                const std::vector<std::string>& words) {
    const int32_t offset = core::embedded_offset();
    // A self-running copy ignores any name: its slides are inside it.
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
