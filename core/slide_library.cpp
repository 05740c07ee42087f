// Reading and making slide libraries, as CAD programs write them and netpbm's sldtoppm reads them.
#include "core/slide_library.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "core/path_utils.h"

namespace core {

namespace {

// The header text, padded with zeros to 32 bytes.
constexpr char kLibrarySignature[] = "AutoCAD Slide Library 1.0\r\n\x1a";
constexpr size_t kHeaderLength = 32;
// 32 bytes for the zero-padded name, then 4 for the position, low byte first.
constexpr size_t kEntryLength = 36;

// The form in which a wanted name is compared: one longer than 31 characters matches on its first
// 31, as an entry holds no more.
std::string cut_name(const std::string& name) {
    return upper_case(name.substr(0, std::min(name.size(), kLibraryNameLength)));
}

} // namespace

// The format stores positions but no lengths, so the entries are read first and each length is
// then worked out from the starts of the others. Use the slides only after a true return.
bool read_library_directory(FILE* f, std::vector<LibrarySlide>& slides, std::string& error) {
    slides.clear();
    unsigned char head[kHeaderLength];
    if (!f || std::fseek(f, 0, SEEK_END) != 0) {
        error = "cannot be read";
        return false;
    }
    long size = std::ftell(f);
    if (size < 0 || std::fseek(f, 0, SEEK_SET) != 0 ||
        std::fread(head, 1, sizeof head, f) != sizeof head ||
        std::memcmp(head, kLibrarySignature, sizeof kLibrarySignature - 1) != 0) {
        error = "is no slide library";
        return false;
    }
    // The directory ends at an entry without a name; the file's size bounds how many there are.
    for (;;) {
        unsigned char entry[kEntryLength];
        if (std::fread(entry, 1, sizeof entry, f) != sizeof entry) {
            error = "ends inside its directory";
            return false;
        }
        if (entry[0] == 0) break;
        LibrarySlide s;
        size_t n = 0;
        // The count can reach 32, when the field has no closing zero; the name is then cut to 31
        // characters.
        while (n < kLibraryNameLength + 1 && entry[n])
            ++n;
        s.name.assign(reinterpret_cast<char*>(entry), std::min(n, kLibraryNameLength));
        // Each byte is widened to 64 bits before its shift, so a high byte of 0x80 or more gives a
        // large position and not a negative one.
        s.offset = static_cast<int64_t>(entry[32]) | static_cast<int64_t>(entry[33]) << 8 |
                   static_cast<int64_t>(entry[34]) << 16 | static_cast<int64_t>(entry[35]) << 24;
        slides.push_back(s);
    }
    int64_t directory_end = std::ftell(f);
    std::vector<int64_t> starts;
    for (const LibrarySlide& s : slides) {
        // A slide may start right after the nameless entry at the earliest, and must start before
        // the end of the file; this keeps every length below above zero.
        if (s.offset < directory_end || s.offset >= size) {
            error = "has a slide " + s.name + " outside the file";
            slides.clear();
            return false;
        }
        starts.push_back(s.offset);
    }
    std::sort(starts.begin(), starts.end());
    for (LibrarySlide& s : slides) {
        // The directory need not follow the order of the data, hence the sorted starts. Taking the
        // next strictly greater start gives entries that share a position the same length: starts
        // 104, 104 and 300 in a file of 500 bytes give 196, 196 and 200.
        auto next = std::upper_bound(starts.begin(), starts.end(), s.offset);
        s.length = (next == starts.end() ? size : *next) - s.offset;
    }
    return true;
}

// The result points into the caller's vector and is good only while that is unchanged. Of equal
// names, the first stored wins.
const LibrarySlide* find_library_slide(const std::vector<LibrarySlide>& slides,
                                       const std::string& name) {
    std::string wanted = cut_name(name);
    for (const LibrarySlide& s : slides)
        if (upper_case(s.name) == wanted) return &s;
    return nullptr;
}

bool library_bytes(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& slides,
                   std::vector<uint8_t>& out, std::string& error) {
    out.assign(kHeaderLength, 0);
    std::memcpy(out.data(), kLibrarySignature, sizeof kLibrarySignature - 1);
    // The one extra entry is the nameless one that closes the directory. With two slides the data
    // starts at 32 + 36 * 3 = 140; if the first has 50 bytes, the second is at 190.
    uint64_t position = kHeaderLength + kEntryLength * (slides.size() + 1);
    std::set<std::string> names;
    for (const auto& [name, bytes] : slides) {
        std::string stored = upper_case(name);
        if (stored.empty() || stored.size() > kLibraryNameLength) {
            error = "the name " + name + " is not of 1 to 31 characters";
            return false;
        }
        // Compared in upper case, so "plan" and "Plan" count as the same name.
        if (!names.insert(stored).second) {
            error = "two slides are named " + stored;
            return false;
        }
        if (position > UINT32_MAX) {
            error = "the library would pass the 4 GB its positions can say";
            return false;
        }
        // Starts as zeros, so that even a name of 31 characters is followed by a closing zero.
        uint8_t entry[kEntryLength] = {};
        std::memcpy(entry, stored.data(), stored.size());
        for (int i = 0; i < 4; ++i)
            entry[32 + i] = static_cast<uint8_t>(position >> (8 * i));
        out.insert(out.end(), entry, entry + kEntryLength);
        position += bytes.size();
    }
    out.insert(out.end(), kEntryLength, 0);
    // Must keep the order of the loop above, which counted the positions in it.
    for (const auto& slide : slides)
        out.insert(out.end(), slide.second.begin(), slide.second.end());
    return true;
}

} // namespace core
