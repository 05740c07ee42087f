// Directory searches over readdir, and the current directory over getcwd and chdir.
#include "platform/dos/directory_search.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos/dos_paths.h"
#include "platform/dos/host_files.h"

namespace platform::dos {

namespace {

bool same_letter(char a, char b) {
    return std::toupper(static_cast<unsigned char>(a)) ==
           std::toupper(static_cast<unsigned char>(b));
}

// One part (name or extension): `*` matches what is left, `?` one character or, at the end of
// the text, none.
bool part_matches(const std::string& text, const std::string& pattern) {
    size_t t = 0;
    for (size_t p = 0; p < pattern.size(); ++p) {
        // Whatever follows the star in this part is ignored: A*B matches ACC.
        if (pattern[p] == '*') return true;
        if (pattern[p] == '?') {
            if (t < text.size()) ++t;
            continue;
        }
        if (t >= text.size() || !same_letter(text[t], pattern[p])) return false;
        ++t;
    }
    return t == text.size();
}

std::pair<std::string, std::string> split_at_last_dot(const std::string& s) {
    size_t dot = s.rfind('.');
    // A leading full stop starts no extension: .profile is all name.
    if (dot == std::string::npos || dot == 0) return {s, ""};
    return {s.substr(0, dot), s.substr(dot + 1)};
}

bool is_directory(const std::string& name) {
    // stat follows symbolic links, so a link to a folder counts as one and a dangling link as
    // neither folder nor file.
    struct stat st {};
    return ::stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_regular(const std::string& name) {
    struct stat st {};
    return ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

bool matches_wildcard(const std::string& name, const std::string& pattern) {
    auto [name_part, extension] = split_at_last_dot(name);
    auto [pattern_name, pattern_extension] = split_at_last_dot(pattern);
    // README matches *.* since its empty extension matches the star, while * alone has an empty
    // extension and so does not match A.TXT.
    return part_matches(name_part, pattern_name) && part_matches(extension, pattern_extension);
}

std::vector<std::string> search_directory(const std::string& pattern, bool directories) {
    std::vector<std::string> found;
    // The loop skips names beginning with a full stop, so these two are put in by hand. The
    // pattern plays no part for directories.
    if (directories && current_directory() != "/") found = {".", ".."};
    for (const std::string& name : folder_entries("."))
        if (name[0] != '.' && (directories ? is_directory(name)
                                           : is_regular(name) && matches_wildcard(name, pattern)))
            found.push_back(name);
    // The dot entries need not come first: a name beginning with '-' sorts ahead of them.
    std::sort(found.begin(), found.end());
    return found;
}

std::string current_directory() {
    char buffer[PATH_MAX];
    return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

bool change_directory(const std::string& dos_name) {
    // The change holds for the whole process: later searches, which read ".", and other relative
    // paths start from there.
    return ::chdir(host_path(dos_name).c_str()) == 0;
}

} // namespace platform::dos
