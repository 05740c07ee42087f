// The player's entry: the launch record decides between the named file and the appended show,
// and a fleet's schedule or command may have it play another show after this one.
#include "player/player.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/launch_record.h"
#include "core/loaded_show.h"
#include "core/presentation.h"
#include "show/show_runner.h"

namespace player {

int player_main(core::Presentation& presentation, show::ShowOptions options,
                const fleet::FleetOptions& fleet_options, const std::vector<std::string>& words) {
    const int32_t offset = core::embedded_offset();
    std::string problem;
    std::unique_ptr<fleet::KioskFleet> fleet = fleet::KioskFleet::start(fleet_options, problem);
    if (!problem.empty()) {
        std::fprintf(stderr, "lumishow: %s\n", problem.c_str());
        return 1;
    }
    options.fleet = fleet.get();
    // A self-running copy ignores any name: its slides are inside it.
    std::string name = words.empty() ? "" : words[0];
    if (fleet && offset == 0) name = fleet->show_to_play(name);
    if (name.empty() && offset == 0) {
        std::fprintf(stderr,
                     "lumishow: the schedule names no show for now, and no NAME is given\n");
        return 1;
    }
    std::string played; // the last show that could be read, to go back to
    bool ok = true;
    for (;;) {
        core::LoadedShow show(presentation);
        int16_t count = show.load(name, offset);
        for (const core::Report& report : show.reports())
            core::print_report(report);
        if (count < 0 && fleet && !played.empty() && played != name) {
            // The next show cannot be read (the reports said why): the one before plays on.
            fleet->trouble("can't read the show " + name);
            name = played;
            continue;
        }
        ok = count >= 0;
        if (count > 0) {
            played = name;
            ok = show::run_show(show, false, offset > 0, options);
        }
        core::close_presentation_file(presentation);
        if (!ok || !fleet || !fleet->take_switch()) break;
        core::free_presentation(presentation);
        show::history_clear();
        if (offset == 0) name = fleet->show_to_play(name);
    }
    if (fleet) fleet->finish();
    std::printf("\nLumivox 1.00\n");
    return ok ? 0 : 1;
}

} // namespace player
