// Loading a presentation file, plain or compiled, into the presentation it is given.
#pragma once

#include <cstdint>
#include <cstdio>

namespace core {

struct Presentation;

// Reads NAME.LVP, or with an embedded offset above 0 the presentation inside the running
// program's own executable at that position, into p. Returns the number of slides, or -1. A
// compiled presentation leaves its stream open in `file`; failures are reported through
// report_error (a damaged file ends silently).
int16_t read_presentation(Presentation& p, const char* name, int32_t embedded_offset);

// Reads the records of an already opened stream into p, taking ownership of the stream in
// `file`: the same steps as read_presentation after the open.
int16_t read_presentation_stream(Presentation& p, FILE* stream);

} // namespace core
