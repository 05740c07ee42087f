// Copying, appending and moving files, noticing every read and write error.
#pragma once

#include <cstdio>
#include <string>

namespace core {

// True when the whole source was copied to the destination, which is created or emptied.
bool copy_file(const std::string& source, const std::string& destination);

// True when the whole source was added to the end of the destination (created if missing).
bool append_file(const std::string& source, const std::string& destination);

// Renames, or across file systems copies and deletes; true when the source has the new name.
bool move_file(const std::string& source, const std::string& destination);

// Copies what is left of one stream to the end of another; false on a read or write error.
bool copy_stream(std::FILE* from, std::FILE* to);

// Copies the next `length` bytes of one stream to the end of another; false on a read or write
// error, or when the source ends first.
bool copy_stream_part(std::FILE* from, std::FILE* to, long long length);

} // namespace core
