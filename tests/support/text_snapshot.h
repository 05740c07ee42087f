// Text snapshots of headless runs (NAME.txt, NAME.attr) read back for tests, and text files
// written and read whole.
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace testing_support {

// A whole file as text; empty when it cannot be read.
inline std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes the text as the whole file.
inline void write_text(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The lines of a file; empty when it cannot be read.
inline std::vector<std::string> file_lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// True when a line holds the text.
inline bool lines_hold(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& l : lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

} // namespace testing_support
