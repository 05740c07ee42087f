// The file chooser: one directory at a time in a pick list, walking into folders and up, until
// a file matching the pattern is chosen.
#pragma once

#include <cstddef>
#include <cstdint>

namespace designer {

// The kit's error code when a directory cannot be made current.
inline constexpr int kErrorNoDirectory = 23;
// Room for any path the chooser can give on the host; what a caller stores has its own limit.
inline constexpr size_t kChosenPathSize = 4096;

// Lists the directory that `wanted` names (an optional drive, an optional directory ending in a
// separator, then a wildcard pattern) in a pick list over the given frame, and lets the user walk
// until a file is chosen. Returns its full path, valid until the next call, or null with the
// kit's error code: 1 cancelled, 2 no memory, 23 a directory cannot be entered, or pick_list's.
// The current directory is the same on return as before the call. `on_open` (or null) runs
// once the list's window is open and titled.
const char* choose_file(int top, int left, int bottom, int right, int box_type,
                        uint8_t border_colour, uint8_t normal_colour, uint8_t bar_colour,
                        bool titled, const char* wanted, void (*on_open)());

// The designer's chooser for the pattern (with the file chooser's help page); true with the path
// copied into `out` (which holds `limit` bytes, 79 for the designer's names).
bool select_file(const char* pattern, char* out, size_t limit);

} // namespace designer
