// A file that grows by whole lines: each line reaches the disk in one write, and a write that
// could not be made whole is undone, so that a crash, a kill, a power cut or a full disk leaves
// every line either whole or absent.
#pragma once

#include <string>

namespace platform::dos {

class AppendFile {
  public:
    AppendFile() = default;
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;
    ~AppendFile();

    // Opens the file at `path` for appending, creating it, or "-" for the standard output; a
    // regular file or a FIFO. A file that holds nothing gets `first_line` first, under a lock,
    // so that programs opening one new file at once write it once; a last line that an earlier
    // run left cut is closed with a line break, so that the next line starts whole. False with
    // the system's reason when it cannot be opened.
    bool open(const std::string& path, const std::string& first_line, std::string& problem);
    bool is_open() const { return m_fd >= 0; }

    enum class Written { Whole, Not, NotOnDisk };
    // Appends the line (its line break included) and puts it on the disk before returning. A
    // line that could not be written whole is taken back (the file cut where it began); Not
    // then, or NotOnDisk when it was written but the disk did not confirm it, with error() the
    // system's reason. A file renamed or removed since (a log rotated away) is opened again at
    // its path first, with its first line.
    Written write_line(const std::string& line);
    int error() const { return m_error; }

    void close();

  private:
    bool open_at_path(std::string& problem);
    bool moved() const;

    int m_fd = -1;
    bool m_regular = false;
    bool m_own = false; // opened at m_path (not the standard output)
    std::string m_path;
    std::string m_first_line;
    int m_error = 0;
};

} // namespace platform::dos
