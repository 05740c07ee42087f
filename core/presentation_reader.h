// Loading a presentation file, plain or compiled, into the presentation it is given.
#pragma once

#include <cstdint>
#include <cstdio>

namespace core {

struct Presentation;
struct ReadFault;
struct Report;

// Reads NAME.LVP, or with an embedded offset above 0 the presentation inside the running
// program's own executable at that position, into p. Returns the number of slides, or -1 with
// `report` saying why: a missing file or a lack of memory as a failure, a damaged file as damage
// with its name and fault. A compiled presentation leaves its stream open in `file`.
int16_t read_presentation(Presentation& p, const char* name, int32_t embedded_offset,
                          Report& report);

// Reads the records of an already opened stream into p, taking ownership of the stream in
// `file`: the same steps as read_presentation after the open, except that a damaged stream is
// not reported but described in `fault` when one is given.
int16_t read_presentation_stream(Presentation& p, FILE* stream, ReadFault* fault = nullptr);

} // namespace core
