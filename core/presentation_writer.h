// Storing a presentation in the file format, plain or compiled.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace core {

struct Presentation;
struct Report;

// Writes p. Append off: NAME.LVP is created or replaced (a plain write replaces the old file
// only once the new one is complete). Append on: the file NAME must exist and the presentation
// goes at its end. A compiled write leaves p's stream open in `file`, at the end of what was
// written. False, with `report` saying why, when the file cannot be opened or written.
bool write_presentation(Presentation& p, const char* name, bool compiled, bool append,
                        Report& report);

// The same, with the messages naming `shown` (the file the user asked for) rather than the
// temporary file written.
bool write_presentation(Presentation& p, const char* name, const char* shown, bool compiled,
                        bool append, Report& report);

// Writes the presentation as a plain file at exactly this path, no extension added, replaced
// as a plain write replaces NAME.LVP; false, with `report` saying why, when it cannot be written.
bool write_presentation_file(Presentation& p, const std::string& path, Report& report);

// The bytes a write of `p` puts in its file, plain or compiled (up to the compiled mark, without
// slide data); empty when no memory could be had.
std::vector<uint8_t> presentation_bytes(const Presentation& p, bool compiled);

} // namespace core
