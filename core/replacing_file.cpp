// Replacing a file: a temporary beside it, created exclusively and removed on every way out,
// put on the disk and renamed into place, and the folder put on the disk after it.
#include "core/replacing_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "core/file_copies.h"
#include "core/path_utils.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/host_files.h"
#include "platform/dos/temporary_files.h"

namespace core {

namespace {

constexpr const char* kTemporaryPrefix = ".lumivox-";
constexpr const char* kTemporarySuffix = ".tmp";

// The process number in a temporary file's name, or 0 for any other name.
long temporary_owner(const std::string& name) {
    const std::string prefix = kTemporaryPrefix, suffix = kTemporarySuffix;
    if (name.size() <= prefix.size() + suffix.size() || name.rfind(prefix, 0) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return 0;
    size_t dash = name.find('-', prefix.size());
    if (dash == std::string::npos || dash == prefix.size()) return 0;
    long pid = 0;
    for (size_t i = prefix.size(); i < dash; ++i) {
        if (name[i] < '0' || name[i] > '9' || pid > 1'000'000'000) return 0;
        pid = pid * 10 + (name[i] - '0');
    }
    return pid;
}

// A run killed outright cannot remove its temporary files: the next one in the folder does.
void remove_stale_temporaries(const std::string& folder) {
    for (const std::string& name : platform::dos::folder_entries(folder)) {
        long owner = temporary_owner(name);
        if (owner > 0 && owner != platform::dos::process_id() &&
            !platform::dos::process_alive(owner))
            platform::dos::remove_host_file(folder + name);
    }
}

// A new name in the folder, one of this process's, given to a file by `make`, which fails when
// the name is taken; empty when no name could be had.
template <typename Make> std::string new_temporary_in(const std::string& folder, Make make) {
    remove_stale_temporaries(folder);
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::string candidate = folder + kTemporaryPrefix +
                                std::to_string(platform::dos::process_id()) + "-" +
                                std::to_string(counter++) + kTemporarySuffix;
        // Looked after before it exists, so that no signal can leave it behind; a name with this
        // process's number is never another running program's.
        platform::dos::remove_on_exit(candidate);
        if (make(candidate)) return candidate;
        platform::dos::keep(candidate);
        if (platform::dos::name_taken(candidate)) continue;
        return {};
    }
    return {};
}

// A new, empty file in the folder, exclusively created under a name of this process's.
std::string create_temporary_in(const std::string& folder) {
    return new_temporary_in(folder, [](const std::string& candidate) {
        return platform::dos::create_exclusive(candidate, 0600);
    });
}

// Puts the complete file `from` in place of `to`, both host paths, `to` no link. `named` (when
// given) says whether `to` names the new file, even where the folder then failed to reach the
// disk.
bool put_in_place(const std::string& from, const std::string& to, bool* named = nullptr) {
    // The data reaches the disk before the name does: a crash after the rename must not find
    // an empty or partial file under the real name.
    if (!platform::dos::flush_file_to_disk(from)) return false;
    switch (platform::dos::rename_path(from, to)) {
    case platform::dos::Rename::Done:
        // Between two names of one file a rename succeeds and does nothing: the first name is
        // then removed here, or it would stay behind.
        if (platform::dos::name_taken(from)) platform::dos::remove_host_file(from);
        platform::dos::keep(from);
        if (named) *named = true;
        // The rename lives in the folder; without this a crash may bring the old file back.
        return platform::dos::flush_folder_to_disk(dir_of(to));
    case platform::dos::Rename::Failed:
        return false;
    case platform::dos::Rename::AcrossFileSystems:
        break;
    }
    std::string beside = create_temporary_in(dir_of(to));
    if (beside.empty() || !copy_file(from, beside) || !put_in_place(beside, to, named)) {
        if (!beside.empty()) {
            platform::dos::remove_host_file(beside);
            platform::dos::keep(beside);
        }
        return false;
    }
    platform::dos::remove_host_file(from);
    platform::dos::keep(from);
    return true;
}

} // namespace

std::string replacement_target(const std::string& path, Naming naming) {
    std::string host = naming == Naming::Dos ? platform::dos::host_path(path) : path;
    if (!platform::dos::is_link(host)) return host;
    std::string target = platform::dos::resolve_links(host);
    return target.empty() ? host : target;
}

Replacement plan_replacement(const std::string& path, Naming naming) {
    Replacement r;
    r.target = replacement_target(path, naming);
    const std::optional<unsigned> old_mode = platform::dos::file_mode(r.target);
    r.mode = old_mode.value_or(platform::dos::new_file_mode());
    r.allowed = !old_mode || platform::dos::may_write(r.target);
    return r;
}

std::string create_temporary_beside(const std::string& path) {
    return create_temporary_in(dir_of(replacement_target(path)));
}

bool replace_file(const std::string& complete, const std::string& destination) {
    return put_in_place(platform::dos::host_path(complete), replacement_target(destination));
}

bool keep_as_backup(const std::string& path, const std::string& backup) {
    const std::string kept = replacement_target(path);
    if (!platform::dos::file_mode(kept)) return true;
    const std::string target = replacement_target(backup);
    // A second name for the file as it stands costs no space and cannot meet a write limit; the
    // save that follows puts a new file under the first name and leaves this one alone.
    std::string linked = new_temporary_in(dir_of(target), [&](const std::string& candidate) {
        return platform::dos::link_path(kept, candidate);
    });
    if (!linked.empty()) {
        if (put_in_place(linked, target)) return true;
        // The reason is the failure's, not that of removing a name the rename may have taken.
        const int failure = errno;
        std::remove(linked.c_str());
        platform::dos::keep(linked);
        errno = failure;
        return false;
    }
    // A file system without second names: a copy.
    ReplacingFile copy(target, Naming::Host);
    return copy.ready() && copy_file(kept, copy.temporary()) && copy.commit();
}

bool replace_with_bytes(const std::string& path, const void* data, size_t size, std::string& reason,
                        Naming naming) {
    ReplacingFile replacing(path, naming);
    if (!replacing.ready()) {
        reason = replacing.failure();
        return false;
    }
    FILE* f = std::fopen(replacing.temporary().c_str(), "wb");
    bool ok = f && std::fwrite(data, 1, size, f) == size;
    // The reason of the first failure: a failed write's, before fclose can change it.
    if (!ok) reason = platform::dos::last_failure();
    if (f && std::fclose(f) != 0 && ok) {
        ok = false;
        reason = platform::dos::last_failure();
    }
    if (!ok) return false;
    if (replacing.commit()) return true;
    reason = replacing.failure();
    return false;
}

ReplacingFile::ReplacingFile(const std::string& path, Naming naming)
    : m_plan(plan_replacement(path, naming)) {
    if (m_plan.allowed) m_temporary = create_temporary_in(dir_of(m_plan.target));
    if (!m_plan.allowed)
        m_failure = std::strerror(EACCES);
    else if (m_temporary.empty())
        m_failure = platform::dos::last_failure();
}

ReplacingFile::~ReplacingFile() {
    abandon();
}

bool ReplacingFile::commit() {
    if (!ready() || m_done) return false;
    if (platform::dos::set_mode(m_temporary, m_plan.mode) &&
        put_in_place(m_temporary, m_plan.target, &m_in_place)) {
        m_done = true;
        return true;
    }
    m_failure = platform::dos::last_failure();
    abandon();
    return false;
}

void ReplacingFile::abandon() {
    if (m_done || m_temporary.empty()) return;
    platform::dos::remove_host_file(m_temporary);
    platform::dos::keep(m_temporary);
    m_temporary.clear();
}

} // namespace core
