// lumicomp: compiles a presentation into one file.
#include "presentation_compiler.h"

#include <backends/host_choice.h>

int main(int argc, char** argv) {
    platform::backends::install_console_host();
    return compiler::compiler_main(argc, argv);
}
