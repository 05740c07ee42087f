// Reading the help file: its index, and its category texts line by line.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace designer {

struct HelpIndexEntry {
    int16_t number = 0;
    std::string name;
    int32_t offset = 0;
};

// Reads the first line and the index after it, from the start of the file; nullopt when the
// first line does not begin with "*I". The index ends at a record with offset -1 or at the end
// of the file.
std::optional<std::vector<HelpIndexEntry>> read_help_index(std::FILE* f);

// The entry of a category by number, or by name regardless of case; nullptr when there is none.
const HelpIndexEntry* find_help_entry(const std::vector<HelpIndexEntry>& index, int16_t number);
const HelpIndexEntry* find_help_entry(const std::vector<HelpIndexEntry>& index,
                                      const std::string& name);

// Reads the next text line, at most 79 characters of it (the rest of a longer line comes as the
// next one), without its CR LF; false at the end of the file.
bool read_help_line(std::FILE* f, std::string& line);

// What a line of a category text is.
enum class HelpLine { Text, PageEnd, CategoryEnd };
HelpLine classify_help_line(const std::string& line);

// A text line split at its carets: the pieces in order, each shown as text or as a
// cross-reference; a doubled caret is one caret of text. `in_reference` carries the open state
// from line to line.
struct HelpPiece {
    std::string text;
    bool reference = false;
};
std::vector<HelpPiece> split_help_line(const std::string& line, bool& in_reference);

} // namespace designer
