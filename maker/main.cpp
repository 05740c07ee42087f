// lumimake: makes a self-running presentation.
#include "self_running_maker.h"

#include <backends/host_choice.h>

int main(int argc, char** argv) {
    platform::backends::install_console_host();
    return maker::maker_main(argc, argv);
}
