// The lines of the tools' text forms: read from a named file, and quoted in a message.
#pragma once

#include <string>
#include <vector>

namespace tools {

// The lines of a regular file at a host path, as std::getline splits them (a last line without
// its line break counts); false, with the host's reason, when it cannot be read or is no
// regular file (a folder, a FIFO, a device that never ends).
bool read_lines(const std::string& path, std::vector<std::string>& lines, std::string& reason);

// A line as a message quotes it: its first 80 characters with control characters escaped, and
// "..." when more follow, so that no line, however long or strange, floods the terminal.
std::string quoted_line(const std::string& line);

// Why a line that holds a NUL byte is refused: no name, command or record of the text forms holds
// one, and the C strings behind them would cut the text there.
inline constexpr const char* kNulInLine = "the line holds a NUL byte";

} // namespace tools
