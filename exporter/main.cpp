// lumipdf: a presentation as a PDF.
#include "exporter/pdf_program.h"
#include "platform/backends/headless_host.h"

int main(int argc, char** argv) {
    platform::backends::install_headless_host();
    return exporter::pdf_main(argc, argv);
}
