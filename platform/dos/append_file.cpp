// Appending whole lines: O_APPEND puts each write at the end even when two programs share the
// file, one write a line keeps a line from being split by another's, and a lock held around each
// line lets a line that failed half way be cut off again before another program appends.
#include "platform/dos/append_file.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::dos {

namespace {

// False with errno set; a write that wrote nothing although it was given bytes is a full disk.
bool write_all(int fd, const char* data, size_t length) {
    while (length > 0) {
        ssize_t n = ::write(fd, data, length);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = ENOSPC;
        if (n <= 0) return false;
        data += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

// A write to a pipe whose reader went away fails with EPIPE instead of ending the show: the
// signal is held for the write and taken back before it could be delivered. Ignoring it for the
// whole process would hand that on to the commands the show runs.
bool write_to_pipe(int fd, const char* data, size_t length) {
    sigset_t pipe_signal, before;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, &before);
    const bool ok = write_all(fd, data, length);
    const int error = errno;
    if (!ok && error == EPIPE) {
        const timespec none{};
        while (sigtimedwait(&pipe_signal, nullptr, &none) < 0 && errno == EINTR) {}
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    errno = error;
    return ok;
}

// Held for the scope; on a file that takes no lock (a FIFO, some network file systems) the
// line is still one write.
struct FileLock {
    explicit FileLock(int fd) : fd(fd) {
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {}
    }
    ~FileLock() { ::flock(fd, LOCK_UN); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    int fd;
};

} // namespace

AppendFile::~AppendFile() {
    close();
}

bool AppendFile::open(const std::string& path, const std::string& first_line,
                      std::string& problem) {
    close();
    m_path = path;
    m_first_line = first_line;
    if (path != "-") return open_at_path(problem);
    // A journal or a pipe: nothing to lock, cut or sync, and no header read by nobody twice.
    m_fd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    if (m_fd < 0) {
        problem = std::strerror(errno);
        return false;
    }
    struct stat st {};
    m_regular = ::fstat(m_fd, &st) == 0 && S_ISREG(st.st_mode);
    m_own = false;
    if (!first_line.empty() && (!m_regular || st.st_size == 0) &&
        !write_to_pipe(m_fd, first_line.data(), first_line.size())) {
        problem = std::strerror(errno);
        close();
        return false;
    }
    return true;
}

bool AppendFile::open_at_path(std::string& problem) {
    // Not blocking on a FIFO that nobody reads yet, nor on a full one later: the show goes on.
    int fd = ::open(m_path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) {
        problem = errno == ENXIO ? "no program reads the FIFO" : std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode))) {
        problem = "not a regular file";
        ::close(fd);
        return false;
    }
    m_regular = S_ISREG(st.st_mode);
    if (m_regular) {
        ::fcntl(fd, F_SETFL, O_WRONLY | O_APPEND);
        FileLock lock(fd);
        if (::fstat(fd, &st) != 0) {
            problem = std::strerror(errno);
            ::close(fd);
            return false;
        }
        bool ok = true;
        if (st.st_size == 0) {
            ok = write_all(fd, m_first_line.data(), m_first_line.size());
        } else {
            char last = '\n';
            int in = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
            if (in >= 0) {
                if (::pread(in, &last, 1, st.st_size - 1) == 1 && last != '\n')
                    ok = write_all(fd, "\n", 1);
                ::close(in);
            }
        }
        if (!ok) {
            problem = std::strerror(errno);
            if (::ftruncate(fd, st.st_size) != 0) {
                // The file keeps the part; the next opening closes it with a line break.
            }
            ::close(fd);
            return false;
        }
    } else if (!m_first_line.empty()) {
        write_to_pipe(fd, m_first_line.data(), m_first_line.size());
    }
    m_fd = fd;
    m_own = true;
    return true;
}

bool AppendFile::moved() const {
    if (!m_own || !m_regular) return false;
    struct stat at_path {
    }, open{};
    if (::fstat(m_fd, &open) != 0) return false;
    if (::stat(m_path.c_str(), &at_path) != 0) return errno == ENOENT;
    return at_path.st_dev != open.st_dev || at_path.st_ino != open.st_ino;
}

AppendFile::Written AppendFile::write_line(const std::string& line) {
    m_error = 0;
    if (m_fd >= 0 && moved()) close();
    if (m_fd < 0 && m_own) {
        std::string problem;
        if (!open_at_path(problem)) {
            m_error = errno ? errno : EIO;
            return Written::Not;
        }
    }
    if (m_fd < 0) {
        m_error = EBADF;
        return Written::Not;
    }
    if (!m_regular) {
        // A pipe takes a line of at most PIPE_BUF bytes whole or not at all.
        if (!write_to_pipe(m_fd, line.data(), line.size())) {
            m_error = errno;
            return Written::Not;
        }
        return Written::Whole;
    }
    {
        FileLock lock(m_fd);
        struct stat st {};
        if (::fstat(m_fd, &st) != 0) {
            m_error = errno;
            return Written::Not;
        }
        if (!write_all(m_fd, line.data(), line.size())) {
            m_error = errno;
            // Taken back before anything else is written: a half line would join the next.
            while (::ftruncate(m_fd, st.st_size) != 0 && errno == EINTR) {}
            return Written::Not;
        }
    }
    // On the disk, not only in the page cache: a power cut then loses no line already told.
    if (::fdatasync(m_fd) != 0) {
        m_error = errno;
        return Written::NotOnDisk;
    }
    return Written::Whole;
}

void AppendFile::close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

} // namespace platform::dos
