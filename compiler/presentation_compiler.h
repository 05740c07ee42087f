// lumicomp: a plain presentation turned into one file that carries its slides.
#pragma once

namespace core {
struct Presentation;
} // namespace core

namespace compiler {

// "LUMICOMP <infile> [<outfile>]", read into `presentation`; 0 when the compiled file is in place,
// 1 otherwise.
int compiler_main(core::Presentation& presentation, int argc, char** argv);

} // namespace compiler
