// lumicomp: compiles a presentation into one file.
#include "presentation_compiler.h"

int main(int argc, char** argv) {
    return compiler::compiler_main(argc, argv);
}
