// The player's launch record: where a self-running copy finds the presentation appended to it.
#pragma once

#include <cstdint>

namespace core {

// "StartMeUp!", a zero byte, and the int32 position of the appended presentation (0 in the
// player as built). The bytes are initialised data of the executable file, so a patched copy
// of the file changes them.
inline constexpr int kLaunchRecordSize = 15;
inline constexpr int kLaunchOffsetAt = 11;

// The record's bytes as they stand in this program's memory.
uint8_t* launch_record();

// embedded_offset, read from the record at run time.
int32_t embedded_offset();

// Sets embedded_offset in this program's copy of the record (the maker patches it into others).
void set_embedded_offset(int32_t offset);

} // namespace core
