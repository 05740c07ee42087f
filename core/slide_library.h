// The slide library format (.SLB): a header, a directory of 36-byte entries (a name of up to 31
// characters and the position of its slide), then the slides one after another.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace core {

// Names in a library are at most this long; they are stored in upper case.
inline constexpr size_t kLibraryNameLength = 31;

// One slide of a library: its name as stored, where its bytes start and how many there are (up
// to the next slide's start, or the end of the file for the last).
struct LibrarySlide {
    std::string name;
    int64_t offset = 0;
    int64_t length = 0;
};

// Reads the directory of the library open in `f` (from its first byte) in the order stored;
// false, with `error` saying why, when the bytes are no library or a slide lies outside them.
bool read_library_directory(FILE* f, std::vector<LibrarySlide>& slides, std::string& error);

// The entry whose name is `name` regardless of case, cut to the names' length; null when none.
const LibrarySlide* find_library_slide(const std::vector<LibrarySlide>& slides,
                                       const std::string& name);

// The bytes of a library holding the slides in the order given, under their names in upper
// case; false, with `error`, when a name is empty, too long, given twice, or the library would
// pass the 4 GB its positions can say.
bool library_bytes(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& slides,
                   std::vector<uint8_t>& out, std::string& error);

} // namespace core
