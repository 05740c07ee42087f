// Maps DOS names onto the host file system the way DOS itself would have found them.
#include "platform/dos/dos_paths.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace platform::dos {

namespace {

bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

std::string folded(const char* name) {
    std::string out = name;
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A folder's names read once: each name folded to one case, with its variants in byte order.
// A show names each of its slides two or three times, and the case of the names the designer
// stores (capitals) seldom matches the files' own on Linux, so a folder read again for every
// name made a start grow with the square of the slides.
struct Listing {
    struct timespec modified {};
    std::unordered_map<std::string, std::vector<std::string>> variants;
};

struct FolderKey {
    dev_t device;
    ino_t inode;
    bool operator==(const FolderKey&) const = default;
};
struct FolderKeyHash {
    size_t operator()(const FolderKey& k) const {
        return std::hash<uint64_t>()(static_cast<uint64_t>(k.inode) * 31 +
                                     static_cast<uint64_t>(k.device));
    }
};

// Keyed by the folder itself rather than its spelling, so that "a/b/" and "./a/b/" share one;
// the spellings seen lead to the folder without a look at the disk.
struct Listings {
    std::unordered_map<FolderKey, Listing, FolderKeyHash> by_folder;
    std::unordered_map<std::string, FolderKey> by_spelling;
};
// Never taken apart: the program's end frees it at once, where freeing thousands of names one
// by one costs a show of few slides a tenth of its run.
Listings& listings() {
    static Listings* kept = new Listings;
    return *kept;
}

bool same_time(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The folder's kept listing, still valid: kept until the program changes the folder itself
// (see forget_folder_listing) or its time of change moves, which is how another program's
// change shows. Without `read`, a folder not yet listed costs no look at the disk and gives
// null; with it, the folder is read. Null as well when it cannot be read.
const Listing* listing_of(const std::string& folder, bool read) {
    Listings& kept = listings();
    if (!read && kept.by_spelling.find(folder) == kept.by_spelling.end()) return nullptr;
    const char* path = folder.empty() ? "." : folder.c_str();
    struct stat st;
    if (stat(path, &st) != 0 || !S_ISDIR(st.st_mode)) return nullptr;
    const FolderKey key{st.st_dev, st.st_ino};
    kept.by_spelling.insert_or_assign(folder, key);
    auto at = kept.by_folder.find(key);
    if (at != kept.by_folder.end() && same_time(at->second.modified, st.st_mtim))
        return &at->second;
    if (!read) return nullptr;
    DIR* dir = opendir(path);
    if (!dir) return nullptr;
    Listing listing;
    listing.modified = st.st_mtim;
    while (dirent* entry = readdir(dir))
        listing.variants[folded(entry->d_name)].push_back(entry->d_name);
    closedir(dir);
    for (auto& [name, variants] : listing.variants)
        std::sort(variants.begin(), variants.end());
    return &kept.by_folder.insert_or_assign(key, std::move(listing)).first->second;
}

// The entry of a listed folder for a name: the name itself when it is there, else the first of
// its case variants in byte order; empty when there is neither.
std::string entry_for(const Listing& listing, const std::string& name) {
    auto found = listing.variants.find(folded(name.c_str()));
    if (found == listing.variants.end()) return {};
    const std::vector<std::string>& variants = found->second;
    return std::binary_search(variants.begin(), variants.end(), name) ? name : variants.front();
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

void forget_folder_listing(const std::string& host_file) {
    const size_t slash = host_file.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : host_file.substr(0, slash + 1);
    struct stat st;
    if (stat(folder.c_str(), &st) == 0)
        listings().by_folder.erase(FolderKey{st.st_dev, st.st_ino});
    else
        listings().by_folder.clear();
}

std::string host_path(const std::string& dos_name) {
    std::string rest = dos_name;
    std::string result;
    bool on_drive = false;
    if (rest.size() >= 2 && rest[1] == ':' && std::isalpha(static_cast<unsigned char>(rest[0]))) {
        on_drive = true;
        result = drive_root(rest[0]);
        size_t start = 2;
        while (start < rest.size() && is_separator(rest[start]))
            ++start;
        rest = rest.substr(start);
    } else if (!rest.empty() && is_separator(rest.front())) {
        result.assign(1, '/');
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
        if (resolving && name != "." && name != "..") {
            // A folder already listed answers without a look at the disk for the name; in
            // another, a name of the right case costs one look and no listing.
            const Listing* listing = listing_of(result, false);
            const bool exact = !listing && exists(result + name);
            if (!listing && !exact) listing = listing_of(result, true);
            if (!exact) {
                std::string entry = listing ? entry_for(*listing, name) : std::string();
                if (!entry.empty())
                    chosen = entry;
                else
                    resolving = false;
            }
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
    const std::string path = host_path(dos_name);
    int fd = open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    if (flags & O_CREAT) forget_folder_listing(path);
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
    return remove_host_file(host_path(dos_name));
}

bool rename_file(const std::string& from, const std::string& to) {
    const std::string old_path = host_path(from), new_path = host_path(to);
    const bool renamed = std::rename(old_path.c_str(), new_path.c_str()) == 0;
    forget_folder_listing(old_path);
    forget_folder_listing(new_path);
    return renamed;
}

bool remove_host_file(const std::string& path) {
    const bool removed = std::remove(path.c_str()) == 0;
    forget_folder_listing(path);
    return removed;
}

} // namespace platform::dos
