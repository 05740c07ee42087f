// POSIX and glibc calls behind the file utilities of the programs.
#include "host_files.h"

#include <cerrno>
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::dos {

KernelCopy kernel_copy(std::FILE* from, std::FILE* to) {
    if (std::fflush(to) != 0) return KernelCopy::Failed;
    off_t in = ftello(from), out = ftello(to);
    if (in < 0 || out < 0) return KernelCopy::Unavailable;
    bool copied_any = false;
    for (;;) {
        ssize_t n = copy_file_range(fileno(from), &in, fileno(to), &out, size_t{1} << 30, 0);
        if (n == 0) break;
        if (n < 0) {
            if (!copied_any && (errno == EXDEV || errno == EINVAL || errno == ENOSYS ||
                                errno == EOPNOTSUPP || errno == EBADF))
                return KernelCopy::Unavailable;
            return KernelCopy::Failed;
        }
        copied_any = true;
    }
    if (fseeko(from, in, SEEK_SET) != 0 || fseeko(to, out, SEEK_SET) != 0)
        return KernelCopy::Failed;
    return KernelCopy::Done;
}

bool read_at(std::FILE* f, void* data, size_t size, int64_t position) {
    return pread(fileno(f), data, size, position) == static_cast<ssize_t>(size);
}

bool write_at(std::FILE* f, const void* data, size_t size, int64_t position) {
    return pwrite(fileno(f), data, size, position) == static_cast<ssize_t>(size);
}

std::optional<unsigned> file_mode(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return std::nullopt;
    return static_cast<unsigned>(st.st_mode & 07777);
}

std::optional<int64_t> file_size(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return std::nullopt;
    return static_cast<int64_t>(st.st_size);
}

bool name_taken(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

bool set_mode(const std::string& path, unsigned mode) {
    return chmod(path.c_str(), static_cast<mode_t>(mode)) == 0;
}

bool set_mode(std::FILE* f, unsigned mode) {
    return fchmod(fileno(f), static_cast<mode_t>(mode)) == 0;
}

unsigned new_file_mode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666u & ~static_cast<unsigned>(mask);
}

bool flush_to_disk(std::FILE* f) {
    return std::fflush(f) == 0 && fsync(fileno(f)) == 0;
}

size_t heap_in_use() {
    return mallinfo2().uordblks;
}

long process_id() {
    return static_cast<long>(getpid());
}

} // namespace platform::dos
