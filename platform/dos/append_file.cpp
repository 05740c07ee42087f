// Appending whole lines: O_APPEND puts each write at the end even when two programs share the
// file, and one write a line keeps a line from being split by another's.
#include "platform/dos/append_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::dos {

namespace {

bool write_all(int fd, const char* data, size_t length) {
    while (length > 0) {
        ssize_t n = ::write(fd, data, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace

AppendFile::~AppendFile() {
    close();
}

bool AppendFile::open(const std::string& path, std::string& problem) {
    close();
    int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        problem = std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        problem = "not a regular file";
        ::close(fd);
        return false;
    }
    if (st.st_size > 0) {
        char last = '\n';
        if (::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n' && !write_all(fd, "\n", 1)) {
            problem = std::strerror(errno);
            ::close(fd);
            return false;
        }
    }
    m_fd = fd;
    m_was_empty = st.st_size == 0;
    return true;
}

bool AppendFile::write_line(const std::string& line) {
    if (m_fd < 0) return false;
    if (!write_all(m_fd, line.data(), line.size())) return false;
    // On the disk, not only in the page cache: a power cut then loses no line already told.
    return ::fdatasync(m_fd) == 0;
}

void AppendFile::close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

} // namespace platform::dos
