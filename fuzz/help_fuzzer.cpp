// Fuzz target: the designer's help file reader on arbitrary bytes, as the help window walks
// it: the index, then each category's lines from the offset its entry claims.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "designer/help/help_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* f =
        size ? fmemopen(const_cast<uint8_t*>(data), size, "rb") : std::fopen("/dev/null", "rb");
    if (!f) return 0;
    std::optional<std::vector<designer::HelpIndexEntry>> index = designer::read_help_index(f);
    if (index) {
        // An index record is 36 bytes: there cannot be more entries than the input holds.
        if (index->size() > size / 36 + 1) std::abort();
        for (const designer::HelpIndexEntry& e : *index) {
            if (designer::find_help_entry(*index, e.number) == nullptr) std::abort();
            if (designer::find_help_entry(*index, e.name) == nullptr) std::abort();
            if (std::fseek(f, e.offset, SEEK_SET) != 0) continue;
            bool in_reference = false;
            std::string line;
            for (int lines = 0; lines < 1000 && designer::read_help_line(f, line); ++lines) {
                if (line.size() > 79) std::abort();
                if (designer::classify_help_line(line) == designer::HelpLine::CategoryEnd) break;
                for (const designer::HelpPiece& piece :
                     designer::split_help_line(line, in_reference))
                    if (piece.text.empty()) std::abort();
            }
        }
    }
    std::fclose(f);
    return 0;
}
