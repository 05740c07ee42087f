// Maps DOS names onto the host file system the way DOS itself would have found them.
#include "platform/dos/dos_paths.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform::dos {

namespace {

bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

bool same_ignoring_case(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return i == a.size() && b[i] == '\0';
}

// The entry of a folder that matches a name regardless of case, first in byte order.
std::string find_case_variant(const std::string& folder, const std::string& name) {
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return {};
    std::string best;
    while (dirent* entry = readdir(dir)) {
        if (same_ignoring_case(name, entry->d_name) && (best.empty() || best > entry->d_name))
            best = entry->d_name;
    }
    closedir(dir);
    return best;
}

std::string drive_root(char letter) {
    std::string variable = "LUMIVOX_DRIVE_";
    variable += static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    const char* root = std::getenv(variable.c_str());
    std::string result = root && *root ? root : "/";
    if (result.back() != '/') result += '/';
    return result;
}

} // namespace

std::string host_path(const std::string& dos_name) {
    std::string rest = dos_name;
    std::string result;
    bool on_drive = false;
    if (rest.size() >= 2 && rest[1] == ':' && std::isalpha(static_cast<unsigned char>(rest[0]))) {
        on_drive = true;
        result = drive_root(rest[0]);
        rest = rest.substr(2);
        while (!rest.empty() && is_separator(rest.front()))
            rest.erase(0, 1);
    } else if (!rest.empty() && is_separator(rest.front())) {
        result = "/";
    }

    std::vector<std::string> parts;
    std::string part;
    for (char c : rest) {
        if (is_separator(c)) {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) parts.push_back(part);
    if (on_drive) {
        // As on DOS, ".." at a drive's root stays there: a name never leaves its drive.
        std::vector<std::string> kept;
        for (const std::string& p : parts) {
            if (p == "..") {
                if (!kept.empty()) kept.pop_back();
            } else if (p != ".") {
                kept.push_back(p);
            }
        }
        parts = kept;
    }

    bool resolving = true;
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string& name = parts[i];
        std::string chosen = name;
        if (resolving && name != "." && name != ".." && !exists(result + name)) {
            std::string variant = find_case_variant(result, name);
            if (!variant.empty())
                chosen = variant;
            else
                resolving = false;
        }
        result += chosen;
        if (i + 1 < parts.size()) result += '/';
    }
    if (!rest.empty() && is_separator(rest.back()) && !result.empty() && result.back() != '/')
        result += '/';
    return result;
}

FILE* open_file(const std::string& dos_name, const char* mode) {
    int flags = mode[0] == 'r' ? (std::strchr(mode, '+') ? O_RDWR : O_RDONLY)
                               : (std::strchr(mode, '+') ? O_RDWR : O_WRONLY) | O_CREAT |
                                     (mode[0] == 'w' ? O_TRUNC : O_APPEND);
    // Opened without blocking and checked before any byte moves: a FIFO would wait for ever
    // for a writer, and a device such as /dev/zero never ends.
    int fd = open(host_path(dos_name).c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        close(fd);
        return nullptr;
    }
    FILE* f = fdopen(fd, mode);
    if (!f) close(fd);
    return f;
}

bool file_exists(const std::string& dos_name) {
    struct stat st;
    return stat(host_path(dos_name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool remove_file(const std::string& dos_name) {
    return std::remove(host_path(dos_name).c_str()) == 0;
}

bool rename_file(const std::string& from, const std::string& to) {
    return std::rename(host_path(from).c_str(), host_path(to).c_str()) == 0;
}

} // namespace platform::dos
