// lumiweb: a presentation as one web page.
#include "web_show.h"

#include <backends/host_choice.h>

int main(int argc, char** argv) {
    platform::backends::install_console_host();
    return web::web_main(argc, argv);
}
