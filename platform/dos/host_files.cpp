// POSIX and glibc calls behind the file utilities of the programs.
#include "platform/dos/host_files.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos/dos_paths.h"

namespace platform::dos {

// Wraps POSIX and glibc file calls, giving plain results and, for many failures, leaving the cause
// in errno for last_failure() to put into words. That text must be fetched before another call
// changes errno, which is why several functions save and restore it. rename_path and
// create_exclusive also drop the folder listings kept for host_path, so that later lookups see the
// new names. Regular files are opened for reading in open_regular_file, on which read_regular_file
// and unreadable_reason build.
KernelCopy kernel_copy(std::FILE* from, std::FILE* to) {
    // Bytes still in the stream's buffer must reach the file first, as the kernel copies past that
    // buffer.
    if (std::fflush(to) != 0) return KernelCopy::Failed;
    off_t in = ftello(from), out = ftello(to);
    if (in < 0 || out < 0) return KernelCopy::Unavailable;
    bool copied_any = false;
    for (;;) {
        // The kernel advances in and out itself and may copy less than asked, hence the loop until
        // 0. With full steps, 2.5 GiB takes calls of 1, 1 and 0.5 GiB, then one that returns 0.
        ssize_t n = copy_file_range(fileno(from), &in, fileno(to), &out, size_t{1} << 30, 0);
        if (n == 0) break;
        if (n < 0) {
            // Unavailable is given only while nothing has been copied and the streams stand where
            // they were, so a caller can still copy by other means. After the first bytes the same
            // error is Failed.
            if (!copied_any && (errno == EXDEV || errno == EINVAL || errno == ENOSYS ||
                                errno == EOPNOTSUPP || errno == EBADF))
                return KernelCopy::Unavailable;
            return KernelCopy::Failed;
        }
        copied_any = true;
    }
    // The copy moved only the local offsets; the streams are set behind the copied bytes so that
    // later reads and writes go on there.
    if (fseeko(from, in, SEEK_SET) != 0 || fseeko(to, out, SEEK_SET) != 0)
        return KernelCopy::Failed;
    return KernelCopy::Done;
}

bool read_at(std::FILE* f, void* data, size_t size, int64_t position) {
    // Leaves the file position alone and bypasses the stream's buffer. A short read, as at the end
    // of the file, counts as failure.
    return pread(fileno(f), data, size, position) == static_cast<ssize_t>(size);
}

bool write_at(std::FILE* f, const void* data, size_t size, int64_t position) {
    return pwrite(fileno(f), data, size, position) == static_cast<ssize_t>(size);
}

std::optional<unsigned> file_mode(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return std::nullopt;
    // Drops the file type bits: 0100644 becomes 0644.
    return static_cast<unsigned>(st.st_mode & 07777);
}

std::optional<int64_t> file_size(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return std::nullopt;
    return static_cast<int64_t>(st.st_size);
}

namespace {

FileStamp stamp_of(const struct stat& st) {
    FileStamp f;
    f.device = static_cast<uint64_t>(st.st_dev);
    f.inode = static_cast<uint64_t>(st.st_ino);
    f.size = static_cast<int64_t>(st.st_size);
    // Seconds and nanoseconds in one number: 2 s and 5 ns give 2,000,000,005.
    f.modified_ns = static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    return f;
}

} // namespace

std::optional<FileStamp> stream_stamp(std::FILE* f) {
    struct stat st;
    if (!f || fstat(fileno(f), &st) != 0) return std::nullopt;
    return stamp_of(st);
}

std::optional<FileStamp> file_stamp(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return std::nullopt;
    return stamp_of(st);
}

bool link_path(const std::string& existing, const std::string& new_name) {
    return link(existing.c_str(), new_name.c_str()) == 0;
}

bool name_taken(const std::string& path) {
    // Asked after a failed create: the create's reason is the one to report, not this one's.
    const int saved_errno = errno;
    struct stat st;
    // lstat does not follow links, so a link whose target is gone still takes the name.
    const bool taken = lstat(path.c_str(), &st) == 0;
    errno = saved_errno;
    return taken;
}

bool set_mode(const std::string& path, unsigned mode) {
    return chmod(path.c_str(), static_cast<mode_t>(mode)) == 0;
}

bool set_mode(std::FILE* f, unsigned mode) {
    return fchmod(fileno(f), static_cast<mode_t>(mode)) == 0;
}

unsigned new_file_mode() {
    // umask tells the old mask only in exchange for a new one, so it is put back at once. A mask
    // of 022 gives 0644.
    mode_t mask = umask(0);
    umask(mask);
    return 0666u & ~static_cast<unsigned>(mask);
}

bool flush_to_disk(std::FILE* f) {
    // The order matters: fsync covers only what fflush has already handed to the kernel.
    return std::fflush(f) == 0 && fsync(fileno(f)) == 0;
}

namespace {

bool flush_opened(const std::string& path, int flags) {
    int fd = open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = fsync(fd) == 0;
    // close may overwrite the reason fsync left.
    int saved = errno;
    close(fd);
    errno = saved;
    return ok;
}

} // namespace

bool flush_file_to_disk(const std::string& path) {
    return flush_opened(path, O_RDONLY);
}

bool flush_folder_to_disk(const std::string& folder) {
    // A name newly made or renamed lives in its folder, which needs a sync of its own besides the
    // file's.
    return flush_opened(folder.empty() ? "." : folder, O_RDONLY | O_DIRECTORY);
}

Rename rename_path(const std::string& from, const std::string& to) {
    const bool renamed = std::rename(from.c_str(), to.c_str()) == 0;
    const int saved = errno;
    forget_folder_listing(from);
    forget_folder_listing(to);
    errno = saved; // last_failure tells the rename's reason, not the stat's
    if (renamed) return Rename::Done;
    // EXDEV is told apart because a rename cannot cross file systems; the file has to be copied
    // there instead.
    return saved == EXDEV ? Rename::AcrossFileSystems : Rename::Failed;
}

std::string last_failure() {
    return std::strerror(errno);
}

std::FILE* open_regular_file(const std::string& path, std::string& reason) {
    // Without O_NONBLOCK, opening a FIFO would wait for a writer before its type could be checked.
    // The flag is cleared again once the file proves regular.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        reason = last_failure();
        return nullptr;
    }
    struct stat st;
    std::FILE* f = nullptr;
    if (fstat(fd, &st) != 0)
        reason = last_failure();
    else if (S_ISDIR(st.st_mode))
        reason = std::strerror(EISDIR);
    else if (!S_ISREG(st.st_mode))
        reason = "not a regular file";
    else if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 || !(f = fdopen(fd, "rb")))
        reason = last_failure();
    // Once fdopen succeeds the stream owns the descriptor; until then it must be closed here.
    if (!f) close(fd);
    return f;
}

std::string unreadable_reason(const std::string& path, bool& missing) {
    std::string reason;
    std::FILE* f = open_regular_file(path, reason);
    // The refusal "not a regular file" sets no errno, so an old ENOENT could linger there; the
    // reason's text must agree as well.
    missing = !f && errno == ENOENT && reason == std::strerror(ENOENT);
    if (f) std::fclose(f);
    return f ? "" : reason;
}

bool is_fifo(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

bool read_regular_file(const std::string& path, std::string& bytes, std::string& reason) {
    std::FILE* f = open_regular_file(path, reason);
    if (!f) return false;
    // Cleared only after the open succeeds: a file that cannot be opened leaves the caller's bytes
    // as they were, while a read error leaves the part read so far.
    bytes.clear();
    char block[65536];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, f)) > 0)
        bytes.append(block, n);
    // fread gives 0 both at the end and on an error; ferror tells them apart. The reason is taken
    // before fclose can change errno.
    const bool failed = std::ferror(f);
    if (failed) reason = last_failure();
    std::fclose(f);
    return !failed;
}

bool create_exclusive(const std::string& path, unsigned mode) {
    // O_EXCL makes check and creation one step: a name already there, even a dangling link, makes
    // it fail. The umask still narrows the mode.
    int fd = open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC,
                  static_cast<mode_t>(mode));
    if (fd < 0) return false;
    close(fd);
    forget_folder_listing(path);
    return true;
}

bool is_link(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::string resolve_links(const std::string& path) {
    // Given null, realpath allocates the result, which is freed here once copied. A path with a
    // missing part gives an empty string.
    char* resolved = realpath(path.c_str(), nullptr);
    if (!resolved) return {};
    std::string out = resolved;
    std::free(resolved);
    return out;
}

bool may_write(const std::string& path) {
    return access(path.c_str(), W_OK) == 0;
}

bool same_file(std::FILE* a, std::FILE* b) {
    struct stat sa, sb;
    // Device and inode together identify a file, so two hard links to it count as the same.
    return fstat(fileno(a), &sa) == 0 && fstat(fileno(b), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

bool make_folders(const std::string& folder) {
    std::string path;
    // Runs one past the end so that the last part is made too: "a/b" yields "a", then "a/b". A
    // leading slash yields an empty prefix, which is skipped.
    for (size_t i = 0; i <= folder.size(); ++i) {
        if (i < folder.size() && folder[i] != '/') continue;
        path = folder.substr(0, i);
        if (path.empty()) continue;
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) return false;
            continue;
        }
        // EEXIST is accepted because another program may make the folder between the stat and this
        // call.
        if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
    return true;
}

std::vector<std::string> folder_entries(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return names;
    while (dirent* e = readdir(dir))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names.emplace_back(e->d_name);
    closedir(dir);
    return names;
}

bool process_alive(long pid) {
    // Signal 0 is only a check and delivers nothing; EPERM means that the process exists but
    // belongs to someone else. Zero and negative numbers would address process groups.
    return pid > 0 && (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

size_t heap_in_use() {
    // mallinfo2 counts in size_t, where the int fields of mallinfo would wrap on a large heap.
    return mallinfo2().uordblks;
}

long process_id() {
    return static_cast<long>(getpid());
}

} // namespace platform::dos
