// The player's entry: the launch record decides between the named file and the appended show.
#include "player/player.h"

#include <cstdio>

#include "core/launch_record.h"
#include "core/presentation.h"
#include "core/presentation_reader.h"
#include "show/show_runner.h"

namespace player {

int player_main(core::Presentation& presentation, int argc, char** argv) {
    const int32_t offset = core::embedded_offset();
    if (argc != 2 && offset <= 0) {
        std::printf("Lumivox Presentation System\n\nUsage:   LUMISHOW <infile>\nExample: LUMISHOW "
                    "MYFILE\n");
        return 1;
    }
    // A self-running copy started without arguments has no name: its slides are inside it.
    const char* name = argc >= 2 ? argv[1] : "";
    int16_t count = core::read_presentation(presentation, name, offset);
    bool ok = count >= 0;
    if (count > 0) ok = show::run_show(presentation, offset > 0 ? "" : name, false, offset > 0);
    core::close_presentation_file(presentation);
    std::printf("\nLumivox 1.00\n");
    return ok ? 0 : 1;
}

} // namespace player
