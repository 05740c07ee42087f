// What the host's file system and C library give beyond standard C: kernel copies, positioned
// reads and writes, mode bits, flushing to the disk, the heap's figures. Paths are host paths.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace platform::dos {

// A copy by the kernel between the streams' positions, which move past what was copied.
// Unavailable when the kernel cannot copy these files (another kind of file, an old kernel)
// and nothing was copied; Failed when an error came later.
enum class KernelCopy { Done, Unavailable, Failed };
KernelCopy kernel_copy(std::FILE* from, std::FILE* to);

// Reads or writes exactly `size` bytes at a position of the stream's file, leaving the stream's
// own position alone; false on a short read or write.
bool read_at(std::FILE* f, void* data, size_t size, int64_t position);
bool write_at(std::FILE* f, const void* data, size_t size, int64_t position);

// The permission bits of a file (following links), or nullopt when it does not exist.
std::optional<unsigned> file_mode(const std::string& path);
// The size of a file in bytes, or nullopt when it cannot be asked.
std::optional<int64_t> file_size(const std::string& path);
// What tells one version of a file from another: which file it is, its size and when it was
// last written, to the nanosecond.
struct FileStamp {
    uint64_t device = 0, inode = 0;
    int64_t size = 0;
    int64_t modified_ns = 0;
    bool operator==(const FileStamp&) const = default;
};
// The stamp of a file (following links), or nullopt when it does not exist.
std::optional<FileStamp> file_stamp(const std::string& path);
// The stamp of the file an open stream reads or writes.
std::optional<FileStamp> stream_stamp(std::FILE* f);
// True when anything (a link too, even a broken one) has this name; last_failure is left as it
// was.
bool name_taken(const std::string& path);

// Gives a file or an open stream's file the permission bits; false when the host refuses.
bool set_mode(const std::string& path, unsigned mode);
bool set_mode(std::FILE* f, unsigned mode);
// The bits a new file gets: 0666 less the process's file-creation mask.
unsigned new_file_mode();

// Writes the stream's buffer and has the kernel put the file on the disk; false on failure.
bool flush_to_disk(std::FILE* f);
// Has the kernel put a closed file's data, or a folder's list of names, on the disk.
bool flush_file_to_disk(const std::string& path);
bool flush_folder_to_disk(const std::string& folder);

// Gives a file a new name in one step, over whatever had that name; AcrossFileSystems when the
// two names lie on different file systems and nothing changed.
enum class Rename { Done, AcrossFileSystems, Failed };
Rename rename_path(const std::string& from, const std::string& to);

// The reason the host gave for the last failed call, in words ("No space left on device").
std::string last_failure();

// The regular file at a host path opened for reading, without waiting on a FIFO or reading a
// device that never ends; nullptr when it cannot be, with the host's reason in `reason`
// ("No such file or directory", "Is a directory", or "not a regular file").
std::FILE* open_regular_file(const std::string& path, std::string& reason);
// Why the file at a host path cannot be read as a regular file, asked again after an opening
// failed: the host's reason, and `missing` set when nothing has that name (only then is a file
// "not found"); empty when it can be read now.
std::string unreadable_reason(const std::string& path, bool& missing);

// True for a named pipe (a FIFO), links followed.
bool is_fifo(const std::string& path);
// The whole of such a file; false, with `reason`, when it cannot be read.
bool read_regular_file(const std::string& path, std::string& bytes, std::string& reason);

// Creates a new, empty file with the bits, exclusively: never through a link and never over
// anything that exists. False when the name is taken or the folder refuses.
bool create_exclusive(const std::string& path, unsigned mode);

// Gives an existing file a second name that must be new; false when the name is taken or the
// file system has no such names (the reason in last_failure).
bool link_path(const std::string& existing, const std::string& new_name);

// True for a symbolic link (not followed).
bool is_link(const std::string& path);
// The file a path names once every link is followed; empty when it cannot be resolved.
std::string resolve_links(const std::string& path);
// True when the program may write the file.
bool may_write(const std::string& path);
// True when both streams are the same file.
bool same_file(std::FILE* a, std::FILE* b);

// Makes a host folder and every folder above it that is missing; true when it exists then.
bool make_folders(const std::string& folder);

// The names in a folder ("." and ".." left out); empty when it cannot be read.
std::vector<std::string> folder_entries(const std::string& folder);
// True while a process of that number exists.
bool process_alive(long pid);

// Bytes of the heap in use now.
size_t heap_in_use();

// The running program's process number.
long process_id();

} // namespace platform::dos
