// lumishow: the presentation player.
#include "player.h"

int main(int argc, char** argv) {
    return player::player_main(argc, argv);
}
