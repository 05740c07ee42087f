// Loading a presentation file, plain or compiled, into the presentation it is given.
#pragma once

#include <cstdint>
#include <cstdio>

namespace core {

struct Presentation;
struct ReadFault;

// Reads NAME.LVP, or with an embedded offset above 0 the presentation inside the running
// program's own executable at that position, into p. Returns the number of slides, or -1. A
// compiled presentation leaves its stream open in `file`; a missing file or a lack of memory is
// reported through report_error, a damaged file through report_damage with its name and fault.
int16_t read_presentation(Presentation& p, const char* name, int32_t embedded_offset);

// Reads the records of an already opened stream into p, taking ownership of the stream in
// `file`: the same steps as read_presentation after the open, except that a damaged stream is
// not reported but described in `fault` when one is given.
int16_t read_presentation_stream(Presentation& p, FILE* stream, ReadFault* fault = nullptr);

} // namespace core
