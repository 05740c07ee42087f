// The child writes one byte (whether it drew), the length of its error and the error, then its
// text up to the end of the pipe, and ends at once: it runs no destructor and no exit handler of
// the program it was forked from.
#include "platform/dos/work_apart.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform::dos {

namespace {

// A child that is neither working nor ending (waiting on a lock it will never have) is ended
// after this many times its processor time.
constexpr int kWaitPerSecond = 6;

bool write_all(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

[[noreturn]] void run_child(const Work& work, uint32_t* words, int seconds, int to_parent) {
    // What the library prints as it fails (a Rust panic's backtrace) is no message for a user:
    // the parent says what happened.
    const int nothing = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nothing >= 0) dup2(nothing, STDERR_FILENO);
    rlimit cpu{static_cast<rlim_t>(seconds), static_cast<rlim_t>(seconds) + 1};
    setrlimit(RLIMIT_CPU, &cpu);
    std::string text, error;
    const char drawn = work(words, text, error) ? 1 : 0;
    const uint64_t error_size = error.size();
    bool sent =
        write_all(to_parent, &drawn, 1) &&
        write_all(to_parent, reinterpret_cast<const char*>(&error_size), sizeof error_size) &&
        write_all(to_parent, error.data(), error.size()) &&
        write_all(to_parent, text.data(), text.size());
    _exit(sent ? 0 : 1);
}

} // namespace

WorkApart::WorkApart(Work work, size_t word_count, int cpu_seconds)
    : m_work(std::move(work)), m_count(word_count), m_seconds(cpu_seconds) {
    const size_t bytes = std::max<size_t>(1, m_count * sizeof(uint32_t));
    void* shared = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    int pipe_ends[2];
    if (shared == MAP_FAILED) return;
    if (pipe2(pipe_ends, O_CLOEXEC) != 0) {
        munmap(shared, bytes);
        return;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(pipe_ends[0]);
        run_child(m_work, static_cast<uint32_t*>(shared), m_seconds, pipe_ends[1]);
    }
    close(pipe_ends[1]);
    if (child < 0) {
        close(pipe_ends[0]);
        munmap(shared, bytes);
        return;
    }
    m_shared = static_cast<uint32_t*>(shared);
    m_child = child;
    m_from_child = pipe_ends[0];
}

WorkApart::~WorkApart() {
    if (m_child > 0) {
        kill(m_child, SIGKILL);
        waitpid(m_child, nullptr, 0);
    }
    if (m_from_child >= 0) close(m_from_child);
    if (m_shared) munmap(m_shared, std::max<size_t>(1, m_count * sizeof(uint32_t)));
}

WorkApart::Ending WorkApart::finish(std::vector<uint32_t>& words, std::string& text,
                                    std::string& error) {
    words.assign(m_count, 0);
    if (m_child < 0) return m_work(words.data(), text, error) ? Ending::Done : Ending::Refused;
    std::string answer;
    const auto give_up =
        std::chrono::steady_clock::now() + std::chrono::seconds(kWaitPerSecond * m_seconds);
    bool waited_too_long = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            give_up - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            waited_too_long = true;
            kill(m_child, SIGKILL);
            break;
        }
        pollfd p{m_from_child, POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
        if (ready < 0 && errno != EINTR) break;
        if (ready <= 0) continue;
        char chunk[1 << 16];
        const ssize_t n = read(m_from_child, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        answer.append(chunk, static_cast<size_t>(n));
    }
    int status = 0;
    while (waitpid(m_child, &status, 0) < 0 && errno == EINTR) {}
    m_child = -1;
    if (waited_too_long) return Ending::OverTime;
    if (WIFSIGNALED(status)) {
        if (WTERMSIG(status) == SIGXCPU) return Ending::OverTime;
        error = strsignal(WTERMSIG(status));
        return Ending::Stopped;
    }
    uint64_t error_size = 0;
    const size_t head = 1 + sizeof error_size;
    if (answer.size() >= head) std::memcpy(&error_size, answer.data() + 1, sizeof error_size);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || answer.size() < head ||
        error_size > answer.size() - head)
        return Ending::NoAnswer;
    error = answer.substr(head, error_size);
    text = answer.substr(head + error_size);
    std::memcpy(words.data(), m_shared, m_count * sizeof(uint32_t));
    return answer[0] == 1 ? Ending::Done : Ending::Refused;
}

} // namespace platform::dos
