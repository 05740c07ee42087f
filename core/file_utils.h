// Copying, appending, moving and safely replacing files.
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

// Puts a complete file in place of the destination in one step: renamed over it, or (across
// file systems) copied beside it and renamed; a link keeps pointing where it did, and its
// target is what is replaced. On failure the destination is as it was.
bool replace_file(const std::string& complete, const std::string& destination);

// The host path of the file that replacing `path` puts in place: the target of a link.
std::string replacement_target(const std::string& path);

// What replacing `path` means: the file put in place (a link's target), the permission bits the
// new file takes (the old file's, or a new file's), and whether it may be replaced at all: an
// existing file the user may not write is left alone, even where the folder would let a rename
// replace it.
struct Replacement {
    std::string target;
    unsigned mode = 0;
    bool allowed = true;
};
Replacement plan_replacement(const std::string& path);

// A new, empty file in the folder of the file that replacing `path` puts in place, created
// exclusively under a short name of its own and removed should the program end before the
// file is put in place; empty when none can be made. Temporary files that ended runs left in
// that folder are removed first.
std::string create_temporary_beside(const std::string& path);

// Copies what is left of one stream to the end of another; false on a read or write error.
bool copy_stream(std::FILE* from, std::FILE* to);

} // namespace core
