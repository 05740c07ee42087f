// Reading the tools' text forms line by line, and quoting a line without flooding the terminal.
#include "tools/text_lines.h"

#include "core/shown_text.h"
#include "platform/dos/host_files.h"

namespace tools {

bool read_lines(const std::string& path, std::vector<std::string>& lines, std::string& reason) {
    std::string bytes;
    if (!platform::dos::read_regular_file(path, bytes, reason)) return false;
    lines.clear();
    size_t at = 0;
    while (at < bytes.size()) {
        size_t end = bytes.find('\n', at);
        if (end == std::string::npos) end = bytes.size();
        lines.push_back(bytes.substr(at, end - at));
        at = end + 1;
    }
    return true;
}

std::string quoted_line(const std::string& line) {
    constexpr size_t kQuoted = 80;
    if (line.size() <= kQuoted) return core::printable(line);
    return core::printable(line.substr(0, kQuoted)) + "...";
}

} // namespace tools
