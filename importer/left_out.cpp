// The sentence of what an import left out or approximated, features in the order of their names.
#include "importer/import_options.h"

namespace importer {

// A name seen before keeps the plural it was first given, since try_emplace leaves an existing
// entry alone; a new one starts at 0, so both cases take the same addition.
void LeftOut::add(Counts& counts, const std::string& what, const std::string& many, long n) {
    auto [at, added] = counts.try_emplace(what, many, 0);
    at->second.second += n;
}

void LeftOut::left_out(const std::string& what, const std::string& many, long count) {
    add(m_left_out, what, many, count);
}

void LeftOut::approximated(const std::string& what, const std::string& many, long count) {
    add(m_approximated, what, many, count);
}

std::string LeftOut::sentence() const {
    std::string out;
    auto list = [&](const char* heading, const Counts& counts) {
        if (counts.empty()) return;
        // Text already in `out` means the first list was not empty, so the semicolon only ever
        // stands between two lists.
        if (!out.empty()) out += "; ";
        out += heading;
        const char* separator = ": ";
        for (const auto& [what, entry] : counts) {
            // A count of exactly 1 takes the map's key, the singular; any other count takes the
            // stored plural.
            out += separator + std::to_string(entry.second) + " " +
                   (entry.second == 1 ? what : entry.first);
            separator = ", ";
        }
    };
    list("approximated", m_approximated);
    list("left out", m_left_out);
    return out;
}

} // namespace importer
