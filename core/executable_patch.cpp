// Executable patching, in place or, for a running program, through a copy renamed over it.
#include "core/executable_patch.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/file_copies.h"
#include "core/replacing_file.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/host_files.h"

namespace core {

int32_t last_marker_position = 0;

namespace {

constexpr int16_t kWritten = 0;
constexpr int16_t kCannotOpen = 1;
constexpr int16_t kNoMarker = 3;

bool marker_at(FILE* f, const char* marker, int32_t position) {
    size_t length = std::strlen(marker);
    std::vector<char> here(length);
    return std::fseek(f, position, SEEK_SET) == 0 &&
           std::fread(here.data(), 1, length, f) == length &&
           std::memcmp(here.data(), marker, length) == 0;
}

int16_t patch_stream(FILE* f, const char* marker, int16_t displacement, const void* data,
                     uint16_t length, int32_t position) {
    if (position == 0 || !marker_at(f, marker, position)) {
        // A known position that no longer holds the marker (the file changed since it was
        // found) is searched for again rather than written blindly.
        if (std::fseek(f, 0, SEEK_SET) != 0 || !find_marker(f, marker, position)) return kNoMarker;
        last_marker_position = position;
    }
    // A record cut short by the end of the file is no record: writing it would lengthen the
    // file, and a program made from such a player could not find its presentation.
    if (std::fseek(f, 0, SEEK_END) != 0) return kCannotOpen;
    const long end = std::ftell(f);
    if (static_cast<long>(position) + displacement < 0 ||
        static_cast<long>(position) + displacement + length > end)
        return kNoMarker;
    if (!write_at(f, position, displacement, data, length)) return kCannotOpen;
    return kWritten;
}

// Linux does not let a running program's file be opened for writing: the patch goes into a
// copy in the same folder, which then takes the original's place and permission bits.
int16_t patch_through_copy(const std::string& path, const char* marker, int16_t displacement,
                           const void* data, uint16_t length, int32_t position) {
    std::optional<unsigned> mode = platform::dos::file_mode(path);
    if (!mode) return kCannotOpen;
    ReplacingFile copy(path);
    copy.set_mode(*mode);
    if (!copy.ready() || !copy_file(path, copy.temporary())) return kCannotOpen;
    FILE* f = std::fopen(copy.temporary().c_str(), "r+b");
    int16_t result =
        f ? patch_stream(f, marker, displacement, data, length, position) : kCannotOpen;
    if (f && std::fclose(f) != 0 && result == kWritten) result = kCannotOpen;
    if (result == kWritten && !copy.commit()) result = kCannotOpen;
    return result;
}

} // namespace

bool find_marker(FILE* f, const char* marker, int32_t& position) {
    const size_t length = std::strlen(marker);
    if (length == 0) return false;
    size_t matched = 0;
    int32_t start = 0;
    for (;;) {
        int c = getc_unlocked(f);
        if (c == EOF) return false;
        if (matched == 0) {
            if (c == static_cast<unsigned char>(marker[0])) {
                start = static_cast<int32_t>(std::ftell(f) - 1);
                matched = 1;
                if (length == 1) break;
            }
            continue;
        }
        if (c == static_cast<unsigned char>(marker[matched])) {
            if (++matched == length) break;
        } else {
            // The byte may begin the marker itself: it is read again as a first character.
            matched = 0;
            std::ungetc(c, f);
        }
    }
    position = start;
    return true;
}

bool write_at(FILE* f, int32_t position, int16_t displacement, const void* data, uint16_t length) {
    return std::fseek(f, static_cast<long>(position) + displacement, SEEK_SET) == 0 &&
           std::fwrite(data, 1, length, f) == length && std::fflush(f) == 0;
}

int16_t patch_executable(const char* path, const char* marker, int16_t displacement,
                         const void* data, uint16_t length, int32_t position) {
    std::string host = platform::dos::host_path(path ? path : "");
    FILE* f = std::fopen(host.c_str(), "r+b");
    if (!f) {
        if (errno == ETXTBSY)
            return patch_through_copy(host, marker, displacement, data, length, position);
        return kCannotOpen;
    }
    int16_t result = patch_stream(f, marker, displacement, data, length, position);
    if (std::fclose(f) != 0 && result == kWritten) result = kCannotOpen;
    return result;
}

} // namespace core
