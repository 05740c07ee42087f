// A file that grows by whole lines: each line reaches the disk in one write, so that a crash, a
// kill or a power cut leaves every line either whole or absent.
#pragma once

#include <string>

namespace platform::dos {

class AppendFile {
  public:
    AppendFile() = default;
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;
    ~AppendFile();

    // Opens the file for appending, creating it; a last line that an earlier run left cut is
    // closed with a line break first, so that the next line starts whole. False with the
    // system's reason when it cannot be opened.
    bool open(const std::string& path, std::string& problem);
    bool is_open() const { return m_fd >= 0; }
    // True when the file held nothing when it was opened (a new log gets its header).
    bool was_empty() const { return m_was_empty; }

    // Appends the line (its line break included) and puts it on the disk before returning;
    // false when it could not be written whole.
    bool write_line(const std::string& line);

    void close();

  private:
    int m_fd = -1;
    bool m_was_empty = false;
};

} // namespace platform::dos
