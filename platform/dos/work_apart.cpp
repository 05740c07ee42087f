// The child writes one byte (whether it drew), the length of its error and the error, then its
// text up to the end of the pipe, and ends at once: it runs no destructor and no exit handler of
// the program it was forked from.
#include "platform/dos/work_apart.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform::dos {

namespace {

// A child that spends no processor time for this long is waiting on something that will not
// come (a lock held at the fork by a thread it does not have), and is ended. A child merely
// waiting its turn on a busy machine still runs now and then.
constexpr auto kMostStill = std::chrono::seconds(30);

// The processor time the child has spent, in clock ticks; -1 when it cannot be read.
long long ticks_of(pid_t child) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(child));
    FILE* f = std::fopen(path, "r");
    if (!f) return -1;
    char line[1024];
    const size_t n = std::fread(line, 1, sizeof line - 1, f);
    std::fclose(f);
    line[n] = '\0';
    // After the name in parentheses (which may hold anything): state, then 10 fields before
    // utime and stime.
    const char* at = std::strrchr(line, ')');
    long long user = 0, system = 0;
    if (!at || std::sscanf(at + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lld %lld", &user,
                           &system) != 2)
        return -1;
    return user + system;
}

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
    auto last_ran = std::chrono::steady_clock::now();
    long long ticks = ticks_of(m_child);
    bool stuck = false;
    for (;;) {
        pollfd p{m_from_child, POLLIN, 0};
        const int ready = poll(&p, 1, 1000);
        if (ready < 0 && errno != EINTR) break;
        if (ready == 0) {
            const long long now_ticks = ticks_of(m_child);
            const auto now = std::chrono::steady_clock::now();
            if (now_ticks != ticks) {
                ticks = now_ticks;
                last_ran = now;
            } else if (now - last_ran > kMostStill) {
                stuck = true;
                kill(m_child, SIGKILL);
                break;
            }
        }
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
    if (stuck) return Ending::Stuck;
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
