// File copies that notice read and write errors, and replacement that never loses the old file.
#include "core/file_utils.h"

#include <cerrno>
#include <cstdio>
#include <optional>

#include "core/path_utils.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/host_files.h"
#include "platform/dos/temporary_files.h"

namespace core {

namespace {

bool copy_into(const std::string& source, const std::string& destination, bool append) {
    // Opening the source before the destination means that a source that cannot be read never
    // costs the destination its contents.
    FILE* in = platform::dos::open_file(source, "rb");
    if (!in) return false;
    // Appending opens for update and moves to the end rather than using append mode, which
    // would keep the kernel from copying the data itself.
    FILE* out = append ? platform::dos::open_file(destination, "r+b") : nullptr;
    if (out && std::fseek(out, 0, SEEK_END) != 0) {
        std::fclose(out);
        out = nullptr;
    }
    // An append creates the file only when it is missing. If it exists but could not be opened for
    // update, falling through to "wb" would wipe it, so the call fails instead.
    if (!out && (!append || !platform::dos::file_exists(destination)))
        out = platform::dos::open_file(destination, "wb");
    if (!out) {
        std::fclose(in);
        return false;
    }
    bool ok = copy_stream(in, out);
    std::fclose(in);
    // Buffered bytes may reach the disk only at the close, so its result counts as part of the
    // copy.
    if (std::fclose(out) != 0) ok = false;
    return ok;
}

} // namespace

bool copy_stream(FILE* from, FILE* to) {
    using platform::dos::KernelCopy;
    switch (platform::dos::kernel_copy(from, to)) {
    case KernelCopy::Done:
        return true;
    case KernelCopy::Failed:
        return false;
    case KernelCopy::Unavailable:
        break;
    }
    char buffer[65536];
    for (;;) {
        size_t n = std::fread(buffer, 1, sizeof buffer, from);
        if (n > 0 && std::fwrite(buffer, 1, n, to) != n) return false;
        // Fewer bytes than asked for means the end of the source or a read error; only the second
        // makes the copy fail.
        if (n < sizeof buffer) return !std::ferror(from);
    }
}

bool copy_file(const std::string& source, const std::string& destination) {
    return copy_into(source, destination, false);
}

bool append_file(const std::string& source, const std::string& destination) {
    return copy_into(source, destination, true);
}

bool move_file(const std::string& source, const std::string& destination) {
    if (platform::dos::rename_file(source, destination)) return true;
    // Any failed rename leads to a copy, and a failed copy leaves the source in place.
    if (!copy_file(source, destination)) return false;
    platform::dos::remove_file(source);
    return true;
}

namespace {

// Names have the form .lumivox-412-0.tmp: process number, then a counter. create_temporary_beside
// builds them and temporary_owner reads them back, so a change to the form must be made in both.
constexpr const char* kTemporaryPrefix = ".lumivox-";
constexpr const char* kTemporarySuffix = ".tmp";

// The process number in a temporary file's name, or 0 for any other name.
long temporary_owner(const std::string& name) {
    const std::string prefix = kTemporaryPrefix, suffix = kTemporarySuffix;
    // The name must be longer than prefix and suffix together (13 characters), so that the two
    // cannot overlap.
    if (name.size() <= prefix.size() + suffix.size() || name.rfind(prefix, 0) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return 0;
    size_t dash = name.find('-', prefix.size());
    if (dash == std::string::npos || dash == prefix.size()) return 0;
    long pid = 0;
    for (size_t i = prefix.size(); i < dash; ++i) {
        // Anything but digits makes it a foreign name. The limit is tested before the
        // multiplication, which keeps the number at or below 10,000,000,009.
        if (name[i] < '0' || name[i] > '9' || pid > 1'000'000'000) return 0;
        pid = pid * 10 + (name[i] - '0');
    }
    return pid;
}

// A run killed outright cannot remove its temporary files: the next one in the folder does.
void remove_stale_temporaries(const std::string& folder) {
    // Folder and name are joined as they stand, so the folder has to come with its closing
    // separator.
    for (const std::string& name : platform::dos::folder_entries(folder)) {
        // Foreign names give 0 and are left alone. So are the files of processes still alive and
        // of this one, which may have other temporaries in use.
        long owner = temporary_owner(name);
        if (owner > 0 && owner != platform::dos::process_id() &&
            !platform::dos::process_alive(owner))
            std::remove((folder + name).c_str());
    }
}

} // namespace

std::string replacement_target(const std::string& path) {
    std::string host = platform::dos::host_path(path);
    if (!platform::dos::is_link(host)) return host;
    std::string target = platform::dos::resolve_links(host);
    // A link that cannot be resolved is itself taken as the file to replace.
    return target.empty() ? host : target;
}

Replacement plan_replacement(const std::string& path) {
    Replacement r;
    r.target = replacement_target(path);
    // No mode means that there is no old file: the new one then gets the default bits, and
    // replacing is allowed without a test of write permission.
    const std::optional<unsigned> old_mode = platform::dos::file_mode(r.target);
    r.mode = old_mode.value_or(platform::dos::new_file_mode());
    r.allowed = !old_mode || platform::dos::may_write(r.target);
    return r;
}

std::string create_temporary_beside(const std::string& path) {
    // The folder is that of the link's target, not of the link, so that the later rename stays
    // within one file system.
    const std::string folder = dir_of(replacement_target(path));
    remove_stale_temporaries(folder);
    // Kept across calls, so that several temporaries of one run get different names.
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::string candidate = folder + kTemporaryPrefix +
                                std::to_string(platform::dos::process_id()) + "-" +
                                std::to_string(counter++) + kTemporarySuffix;
        // Looked after before it exists, so that no signal can leave it behind; a name with this
        // process's number is never another running program's.
        platform::dos::remove_on_exit(candidate);
        // Exclusive creation fails on an existing name instead of opening it. The bits 0600 let
        // only the owner read and write the file.
        if (platform::dos::create_exclusive(candidate, 0600)) return candidate;
        // The file was not made by this call, so it must not be removed at exit. A taken name
        // leads to the next counter value; any other failure would only repeat itself, so the
        // search ends.
        platform::dos::keep(candidate);
        if (platform::dos::name_taken(candidate)) continue;
        return {};
    }
    return {};
}

bool replace_file(const std::string& complete, const std::string& destination) {
    std::string from = platform::dos::host_path(complete);
    std::string to = replacement_target(destination);
    if (std::rename(from.c_str(), to.c_str()) == 0) {
        // The temporary name is gone after the rename and no longer needs removal at exit.
        platform::dos::keep(from);
        return true;
    }
    // Only a rename across file systems is worth a copy; after any other error the destination is
    // untouched and the complete file stays where it was.
    if (errno != EXDEV) return false;
    std::string beside = create_temporary_beside(destination);
    // The data goes into a file beside the target first, and the target changes only in the final
    // rename. A copy that breaks off halfway therefore costs only the temporary file.
    if (beside.empty() || !copy_file(from, beside) ||
        std::rename(beside.c_str(), to.c_str()) != 0) {
        if (!beside.empty()) std::remove(beside.c_str());
        return false;
    }
    platform::dos::keep(beside);
    // The complete file is deleted only now that its contents stand under the destination's name.
    std::remove(from.c_str());
    platform::dos::keep(from);
    return true;
}

} // namespace core
