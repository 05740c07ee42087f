// Reading the records of a presentation file, shared by the reader, the dump and the compiler.
#pragma once

#include <cstdio>

#include "core/lvp_format.h"
#include "core/presentation.h"

namespace core::lvp {

// Reads and discards bytes up to and including the first StartTag; false when the file ends
// first. The header text before it is never examined.
bool skip_to_start_tag(FILE* f);

// Reads a slide record's fields after its tag: number, data offset, and the file name into the
// text buffer. False on a short read or a name that does not fit (longer than 119 bytes).
bool read_slide_fields(FILE* f, Slide& slide, char (&name)[kTextBufferSize]);

// Reads a control record's fields after its tag (slide.kind must be set): the five words, then
// by kind the target, the delay, or the command text into the text buffer. False on a short read
// or a command that does not fit.
bool read_control_fields(FILE* f, Control& control, char (&text)[kTextBufferSize]);

// The bytes a whole record takes in the file, its tag included, given the text read with it
// (the file name or the command; kinds without one ignore it).
long record_size(int tag, const char* text);

// Moves past the fields of one record whose tag byte has just been read; false on a short read
// or a byte that opens no record.
bool skip_record_fields(FILE* f, int tag);

} // namespace core::lvp
