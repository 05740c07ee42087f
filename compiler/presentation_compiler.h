// lumicomp: a plain presentation turned into one file that carries its slides.
#pragma once

#include <string>
#include <vector>

namespace core {
struct Presentation;
} // namespace core

namespace compiler {

// Compiles the presentation named by the first name (into the second when there is one), read
// into `presentation`; 0 when the compiled file is in place, 1 otherwise.
int compiler_main(core::Presentation& presentation, const std::vector<std::string>& names);

} // namespace compiler
