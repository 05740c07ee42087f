// lumiweb: a presentation as one web page.
#include "core/presentation.h"
#include "platform/backends/ending_signals.h"
#include "platform/backends/host_choice.h"
#include "web/web_show.h"

int main(int argc, char** argv) {
    platform::end_at_once_on_signals();
    platform::backends::install_console_host();
    return web::web_main(core::presentation, argc, argv);
}
