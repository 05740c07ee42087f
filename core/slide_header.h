// Whether bytes are a slide file: the signature, the type byte and a known header level.
#pragma once

#include <cstdio>

namespace core {

// Reads the start of a slide from the stream's position; true when it is one.
bool starts_a_slide(FILE* f);

} // namespace core
