// lumiedit: the presentation designer.
#include "designer_frame.h"

#include <backends/host_choice.h>
#include <backends/window_host.h>

int main(int argc, char** argv) {
    platform::backends::install_host_from_environment(platform::backends::make_window_host);
    return designer::designer_main(argc, argv);
}
