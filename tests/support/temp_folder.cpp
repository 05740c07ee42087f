// Temporary working folders for tests.
#include "tests/support/temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace testing_support {

// Gives a test its own folder under /tmp for the life of the object. The constructor notes the
// current directory before moving into the new one, and the destructor goes back there before
// deleting, so folders that nest must end in reverse order. Relative names used in between, by the
// test or by children it starts, land in the folder.
TempFolder::TempFolder() {
    char pattern[] = "/tmp/lumivox-test-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
    m_previous = std::filesystem::current_path();
    std::filesystem::current_path(m_path);
}

TempFolder::~TempFolder() {
    // Errors are swallowed because a destructor must not throw.
    std::error_code ignored;
    std::filesystem::current_path(m_previous, ignored);
    // Folders a test made read-only must become writable again to be removed.
    for (auto& entry : std::filesystem::recursive_directory_iterator(m_path, ignored))
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(m_path, ignored);
}

void TempFolder::copy_examples(std::initializer_list<const char*> names) const {
    for (const char* name : names)
        std::filesystem::copy_file(std::string(LUMIVOX_BIN_DIR) + "/../examples/" + name,
                                   file(name), std::filesystem::copy_options::overwrite_existing);
}

void TempFolder::open_to_everyone() const {
    namespace fs = std::filesystem;
    fs::permissions(m_path, fs::perms::all);
    std::error_code ignored;
    for (auto& e : fs::directory_iterator(m_path, ignored)) {
        // Modes are only added to, on the folder's direct entries: 0600 becomes 0644, and 0700
        // becomes 0755, which also keeps subfolders enterable.
        fs::perms p = fs::status(e.path(), ignored).permissions();
        fs::perms add = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
        if ((p & fs::perms::owner_exec) != fs::perms::none)
            add |= fs::perms::group_exec | fs::perms::others_exec;
        fs::permissions(e.path(), add, fs::perm_options::add, ignored);
    }
}

} // namespace testing_support
