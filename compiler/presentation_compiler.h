// lumicomp: a plain presentation turned into one file that carries its slides.
#pragma once

namespace compiler {

// "LUMICOMP <infile> [<outfile>]"; 0 when the compiled file is in place, 1 otherwise.
int compiler_main(int argc, char** argv);

} // namespace compiler
