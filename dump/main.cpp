// lumidump: lists a presentation file.
#include "presentation_dump.h"

#include <backends/host_choice.h>

int main(int argc, char** argv) {
    platform::backends::install_console_host();
    return dump::dump_main(argc, argv);
}
