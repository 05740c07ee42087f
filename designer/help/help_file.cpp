// The help file read as the help window reads it: no line-end translation, fixed records.
#include "designer/help/help_file.h"

#include <cctype>
#include <cstring>

#include "core/binary_io.h"
#include "designer/help/help_format.h"

namespace designer {

namespace {

// Only the line's characters are upper-cased, so the mark itself must be given in capitals. What
// follows the two characters is ignored, and a shorter line never matches.
bool starts_with_mark(const std::string& line, const char* mark) {
    return line.size() >= 2 &&
           std::toupper(static_cast<unsigned char>(line[0])) ==
               static_cast<unsigned char>(mark[0]) &&
           std::toupper(static_cast<unsigned char>(line[1])) == static_cast<unsigned char>(mark[1]);
}

bool same_ignoring_case(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

// An empty line in the file gives true with an empty text; false means that nothing was left to
// read.
bool read_help_line(std::FILE* f, std::string& line) {
    line.clear();
    for (;;) {
        // Kept as an int so that EOF stays distinct from every character value.
        int c = std::getc(f);
        if (c == EOF) {
            // A last line without a line feed still counts as a line.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return !line.empty();
        }
        if (c == '\n') break;
        line += static_cast<char>(c);
        // For a line of exactly 79 characters the CR LF must be consumed here, or the next call
        // would return an extra empty line.
        if (line.size() == help::kLineLength) {
            // A longer line goes on as the next one; its own end is taken here if it follows.
            int next = std::getc(f);
            if (next == '\r') {
                int after = std::getc(f);
                // The C library guarantees one character of push-back, so only the character after
                // the CR is returned to the file.
                if (after != '\n' && after != EOF) std::ungetc(after, f);
            } else if (next != '\n' && next != EOF) {
                std::ungetc(next, f);
            }
            return true;
        }
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

std::optional<std::vector<HelpIndexEntry>> read_help_index(std::FILE* f) {
    if (std::fseek(f, 0, SEEK_SET) != 0) return std::nullopt;
    std::string first;
    // The first line is read to its line feed, whatever its length.
    for (int c = std::getc(f); c != EOF && c != '\n'; c = std::getc(f))
        first += static_cast<char>(c);
    if (!starts_with_mark(first, help::kIndexMark)) return std::nullopt;
    std::vector<HelpIndexEntry> index;
    for (;;) {
        HelpIndexEntry e;
        char name[help::kNameSize];
        int32_t offset = 0;
        // The reads run in record order, 2 bytes of number, 30 of name and 4 of offset, 36 in all.
        // A record cut short by the end of the file is dropped and the entries before it are kept.
        if (!core::read_i16(f, e.number) || std::fread(name, 1, sizeof name, f) != sizeof name ||
            !core::read_i32(f, offset) || offset == help::kIndexEnd)
            break;
        // A name that fills all 30 bytes has no terminating zero, so the search for one is
        // bounded.
        e.name.assign(name, strnlen(name, sizeof name));
        e.offset = offset;
        index.push_back(std::move(e));
    }
    return index;
}

// The first match wins when a number occurs twice. The pointer leads into the vector, which must
// outlive it unchanged.
const HelpIndexEntry* find_help_entry(const std::vector<HelpIndexEntry>& index, int16_t number) {
    for (const HelpIndexEntry& e : index)
        if (e.number == number) return &e;
    return nullptr;
}

const HelpIndexEntry* find_help_entry(const std::vector<HelpIndexEntry>& index,
                                      const std::string& name) {
    for (const HelpIndexEntry& e : index)
        if (same_ignoring_case(e.name, name)) return &e;
    return nullptr;
}

HelpLine classify_help_line(const std::string& line) {
    if (starts_with_mark(line, help::kEndMark)) return HelpLine::CategoryEnd;
    if (starts_with_mark(line, help::kPageMark)) return HelpLine::PageEnd;
    return HelpLine::Text;
}

// With no reference open, "See ^Menus^ now" gives the text "See ", the reference "Menus" and the
// text " now", while "a^^b" gives the single text "a^b".
std::vector<HelpPiece> split_help_line(const std::string& line, bool& in_reference) {
    std::vector<HelpPiece> pieces;
    HelpPiece current{"", in_reference};
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] != help::kReference) {
            current.text += line[i];
            continue;
        }
        // Tested before the state is toggled, since a doubled caret would otherwise open and close
        // an empty reference.
        if (i + 1 < line.size() && line[i + 1] == help::kReference) {
            current.text += help::kReference;
            ++i;
            continue;
        }
        // Empty pieces are left out, so a caret at the start of a line yields nothing before it.
        if (!current.text.empty()) pieces.push_back(current);
        in_reference = !in_reference;
        current = HelpPiece{"", in_reference};
    }
    if (!current.text.empty()) pieces.push_back(current);
    return pieces;
}

} // namespace designer
