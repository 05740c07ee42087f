// Rewriting a record in an executable file: the values are there the next time it starts.
#pragma once

#include <cstdint>
#include <cstdio>

namespace core {

// The file position that the last search of patch_executable found.
extern int32_t last_marker_position;

// Writes `length` bytes of `data` at the marker's position plus `displacement`. With a known
// position (not 0) the marker is checked there first and searched for again when it has moved.
// 0 when written, 1 when the file cannot be opened for update (or the write fails), 3 when the
// marker is not in the file (nothing written). The executable of the running program is
// patched through a copy beside it that replaces it, with its permission bits.
int16_t patch_executable(const char* path, const char* marker, int16_t displacement,
                         const void* data, uint16_t length, int32_t position);

// Scans the stream from its position for the marker (without its zero); true with the position
// of its first byte.
bool find_marker(FILE* f, const char* marker, int32_t& position);

// Writes the block at position plus displacement from the start of the file; false on failure.
bool write_at(FILE* f, int32_t position, int16_t displacement, const void* data, uint16_t length);

} // namespace core
