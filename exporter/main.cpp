// lumipdf: a presentation as a PDF.
#include "core/presentation.h"
#include "exporter/pdf_program.h"
#include "platform/backends/ending_signals.h"
#include "platform/backends/headless_host.h"

// Runs the exporter on the shared presentation object, with signal handling and the headless host
// set up first.
int main(int argc, char** argv) {
    platform::end_at_once_on_signals();
    platform::backends::install_headless_host();
    return exporter::pdf_main(core::presentation, argc, argv);
}
