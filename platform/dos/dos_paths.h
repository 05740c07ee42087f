// DOS names on the host: either separator, drive letters, and case-insensitive lookup.
#pragma once

#include <cstdio>
#include <string>

namespace platform::dos {

// The host path for a DOS name. Each existing component is found case-insensitively when the
// exact one does not exist (an exact match wins, then the first case variant in byte order);
// the rest is kept as given, so new files are created in the resolved folder. Each folder is
// read once and its names kept, until this program changes it or its time of change moves.
std::string host_path(const std::string& dos_name);

// fopen of the host path for a DOS name; nullptr when it cannot be opened or is no regular
// file (a folder, a FIFO, a device).
FILE* open_file(const std::string& dos_name, const char* mode);

// True when a regular file of that name exists.
bool file_exists(const std::string& dos_name);

// Deletes the file; true when it is gone.
bool remove_file(const std::string& dos_name);

// Renames a file; false when the host refuses (for instance across file systems).
bool rename_file(const std::string& from, const std::string& to);

// Deletes a file by its host path; true when it is gone.
bool remove_host_file(const std::string& path);

// Folders are read once a run for the case-insensitive lookup: whatever creates, renames or
// removes a file must call this with the file's host path, so that the next lookup in its
// folder reads the folder again (every function of this layer that does so calls it).
void forget_folder_listing(const std::string& host_file);

// True for both DOS separators.
inline bool is_separator(char c) {
    return c == '\\' || c == '/';
}

} // namespace platform::dos
