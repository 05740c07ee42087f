// inotify on the folders of the watched files, read without waiting.
#include "platform/dos/file_watch.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <sys/inotify.h>
#include <unistd.h>

#include "platform/dos/dos_paths.h"

namespace platform::dos {

namespace {

// Turns a list of DOS names into inotify watches on their folders and answers, when polled,
// whether an event named one of them. watch() resolves the names through host_path and keeps
// folders and lower-cased file names apart; changed() drains the queue and looks each event's name
// up among the latter. While the descriptor is -1 nothing is watched and changed() answers false.
std::string folded(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

FileWatch::~FileWatch() {
    stop();
}

// Closing the inotify descriptor drops the watches made on it, so the numbers in m_folders need no
// removal of their own.
void FileWatch::stop() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_folders.clear();
    m_folder_paths.clear();
    m_names.clear();
}

bool FileWatch::watch(const std::vector<std::string>& dos_names) {
    std::vector<std::string> names, folders;
    for (const std::string& name : dos_names) {
        std::filesystem::path path = host_path(name);
        // Names are matched as DOS matches them, whatever their case.
        names.push_back(folded(path.filename().string()));
        std::string folder = path.parent_path().empty() ? "." : path.parent_path().string();
        if (std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    }
    // The same folders keep their watch, only the names change: ending a watch waits for the
    // kernel, which a show reloaded many times would feel.
    if (m_fd >= 0 && folders == m_folder_paths) {
        m_names = std::move(names);
        return true;
    }
    // Reached also when the same folders come in another order, as the lists are compared element
    // by element.
    stop();
    m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0) return false;
    m_names = std::move(names);
    for (const std::string& folder : folders) {
        int w = inotify_add_watch(m_fd, folder.c_str(),
                                  IN_CLOSE_WRITE | IN_MODIFY | IN_MOVED_TO | IN_CREATE | IN_DELETE |
                                      IN_MOVED_FROM);
        if (w < 0) {
            // One refused folder ends the whole watch, so a partial one is never kept.
            stop();
            return false;
        }
        m_folders.push_back(w);
    }
    m_folder_paths = std::move(folders);
    return true;
}

bool FileWatch::changed() {
    if (m_fd < 0) return false;
    bool seen = false;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        // An empty queue gives -1 with EAGAIN and ends the loop. Reading goes on after a match, or
        // the remaining events would report the same change at the next call.
        ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
            auto* e = reinterpret_cast<inotify_event*>(buffer + at);
            // The kernel has dropped events, and one of ours may be among them.
            if (e->mask & IN_Q_OVERFLOW) seen = true;
            if (e->len > 0 &&
                std::find(m_names.begin(), m_names.end(), folded(e->name)) != m_names.end())
                seen = true;
            // Events vary in length: len counts the name with its padding.
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
    }
    return seen;
}

} // namespace platform::dos
