// Storing a presentation in the file format, plain or compiled.
#pragma once

#include <string>

namespace core {

struct Presentation;

// Writes p. Append off: NAME.LVP is created or replaced (a plain write replaces the old file
// only once the new one is complete). Append on: the file NAME must exist and the presentation
// goes at its end. A compiled write leaves p's stream open in `file`, at the end of what was
// written. False, with a message, when the file cannot be opened or written.
bool write_presentation(Presentation& p, const char* name, bool compiled, bool append);

// The same, with the messages naming `shown` (the file the user asked for) rather than the
// temporary file written.
bool write_presentation(Presentation& p, const char* name, const char* shown, bool compiled,
                        bool append);

// Writes the presentation as a plain file at exactly this path, no extension added, replaced
// as a plain write replaces NAME.LVP; false, with a message, when it cannot be written.
bool write_presentation_file(Presentation& p, const std::string& path);

} // namespace core
