// Watching a set of files for changes through the kernel (inotify): the folders that hold them
// are watched, so that a file replaced by a rename, as editors save, is seen as well.
#pragma once

#include <string>
#include <vector>

namespace platform::dos {

class FileWatch {
  public:
    FileWatch() = default;
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;
    ~FileWatch();

    // Watches these files (DOS names, found whatever their case) from now on, in place of the
    // ones watched before. False when the kernel refuses to watch.
    bool watch(const std::vector<std::string>& dos_names);

    // True when one of the files was written, created, replaced or removed since the last
    // call; never waits.
    bool changed();

  private:
    void stop();
    int m_fd = -1;
    std::vector<int> m_folders;
    std::vector<std::string> m_folder_paths;
    std::vector<std::string> m_names; // the watched files' names, folded to lower case
};

} // namespace platform::dos
