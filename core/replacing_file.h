// Replacing a file as one step that a crash, a full disk or a signal cannot leave half done.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace core {

// How a path names its file: as a DOS name (separators either way, found regardless of case), or
// as the host's path exactly.
enum class Naming { Dos, Host };

// The host path of the file that replacing `path` puts in place: the target of a link.
std::string replacement_target(const std::string& path, Naming naming = Naming::Dos);

// What replacing `path` means: the file put in place (a link's target), the permission bits the
// new file takes (the old file's, or a new file's), and whether it may be replaced at all: an
// existing file the user may not write is left alone, even where the folder would let a rename
// replace it.
struct Replacement {
    std::string target;
    unsigned mode = 0;
    bool allowed = true;
};
Replacement plan_replacement(const std::string& path, Naming naming = Naming::Dos);

// A new, empty file in the folder of the file that replacing `path` puts in place, created
// exclusively under a short name of its own and removed should the program end before the
// file is put in place; empty when none can be made. Temporary files that ended runs left in
// that folder are removed first.
std::string create_temporary_beside(const std::string& path);

// Puts a complete, closed file in place of the destination in one step: its data on the disk,
// renamed over the destination, and the folder's new entry on the disk too; across file systems
// it is first copied beside the destination. A link keeps pointing where it did, and its target
// is what is replaced. On failure the destination is as it was.
bool replace_file(const std::string& complete, const std::string& destination);

// Keeps the file at `path` as it stands under the name `backup` too, replacing what had that
// name in one step, so that the next replacement of `path` leaves the old version behind; true
// when there is no file to keep. On failure `backup` is as it was and last_failure says why.
bool keep_as_backup(const std::string& path, const std::string& backup);

// Replaces the file at `path` with the bytes in one step, as a ReplacingFile does; false, with
// the host's reason in `reason`, when the old file stays as it was.
bool replace_with_bytes(const std::string& path, const void* data, size_t size, std::string& reason,
                        Naming naming = Naming::Dos);

// A file written under a temporary name beside the one it replaces and put in its place by
// `commit`; whatever ends the program first (a return, a failure, a signal), the temporary is
// removed and the old file stays as it was.
//
//     core::ReplacingFile out(path);
//     if (!out.ready()) ...                     // may not replace it, or no temporary
//     FILE* f = std::fopen(out.temporary().c_str(), "r+b"); ... std::fclose(f);
//     if (!out.commit()) ...                    // the old file is whole
class ReplacingFile {
  public:
    // Plans the replacement of the file at `path` and creates its temporary, looked after for
    // removal before it exists.
    explicit ReplacingFile(const std::string& path, Naming naming = Naming::Dos);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // False when the existing file is one the user may not write.
    bool allowed() const { return m_plan.allowed; }
    // True when the temporary exists and may be put in place.
    bool ready() const { return m_plan.allowed && !m_temporary.empty(); }
    // The host path of the temporary to write; closed again before `commit`.
    const std::string& temporary() const { return m_temporary; }
    // The host path of the file that is replaced.
    const std::string& target() const { return m_plan.target; }

    // The permission bits the new file takes instead of the planned ones (the old file's).
    void set_mode(unsigned mode) { m_plan.mode = mode; }

    // Gives the temporary its bits, puts its data on the disk, renames it over the target and
    // puts the folder on the disk; true when the new file is in place. On failure the
    // temporary is removed, the old file is as it was, and `failure` says why.
    bool commit();
    // Removes the temporary now; the old file stays.
    void abandon();
    // The host's reason for the last failure ("No space left on device", "Permission denied"
    // for a file the user may not write), empty when none.
    const std::string& failure() const { return m_failure; }
    // True when the new file has the target's name: after a commit that failed only because the
    // folder could not be put on the disk, the new file is in place all the same.
    bool in_place() const { return m_in_place; }

  private:
    Replacement m_plan;
    std::string m_temporary;
    std::string m_failure;
    bool m_done = false;
    bool m_in_place = false;
};

} // namespace core
