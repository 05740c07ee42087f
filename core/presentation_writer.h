// Storing the program's presentation in the file format, plain or compiled.
#pragma once

#include <cstdint>
#include <vector>

namespace core {

struct Presentation;

// Writes the presentation. Append off: NAME.LVP is created or replaced (a plain write replaces
// the old file only once the new one is complete). Append on: the file NAME must exist and the
// presentation goes at its end. A compiled write leaves the stream open in `file`, at the end
// of what was written. False, with a message, when the file cannot be opened or written.
bool write_presentation(const char* name, bool compiled, bool append);

// The same, with the messages naming `shown` (the file the user asked for) rather than the
// temporary file written.
bool write_presentation(const char* name, const char* shown, bool compiled, bool append);

// The bytes a write of `p` puts in its file, plain or compiled (up to the compiled mark, without
// slide data); empty when no memory could be had.
std::vector<uint8_t> presentation_bytes(const Presentation& p, bool compiled);

} // namespace core
