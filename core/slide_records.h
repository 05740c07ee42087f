// Placing slide data after a compiled presentation: the offset fields and the slide files.
#pragma once

#include <cstdint>
#include <cstdio>

namespace core {

// Returns the file position of the data_offset field of the next slide record in `file` and
// leaves the stream there; -1 when there is none. `position` is where the presentation starts
// (before its header), or the field that the previous call returned. Records are walked by their
// lengths, so a 0xC2 byte inside a field is never taken for a slide record.
int32_t find_offset_field(int32_t position);

// Appends each slide's file to the end of `file` and writes its position into the slide's
// record, printing "Including file" for each; `search_start` is where the presentation starts.
// False, after its message, when a slide file cannot be read or `output` cannot be written.
bool append_slide_files(const char* presentation_name, int32_t search_start, const char* output);

// Writes a 32-bit value at a position of the stream; false when the write fails.
bool write_i32_at(FILE* f, long position, int32_t value);

} // namespace core
