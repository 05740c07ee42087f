// lumishow: the presentation player.
#include "player.h"

#include <backends/host_choice.h>
#include <backends/window_host.h>

int main(int argc, char** argv) {
    // The host is chosen at start: it also supplies the keys of every message.
    platform::backends::install_host_from_environment(platform::backends::make_window_host);
    return player::player_main(argc, argv);
}
