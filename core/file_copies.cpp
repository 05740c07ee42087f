// File copies that notice read and write errors.
#include "core/file_copies.h"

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
    // The source is opened first, so that a missing one leaves the destination as it was.
    FILE* in = platform::dos::open_file(source, "rb");
    if (!in) return false;
    // Appending opens for update and moves to the end rather than using append mode, which
    // would keep the kernel from copying the data itself.
    FILE* out = append ? platform::dos::open_file(destination, "r+b") : nullptr;
    if (out && std::fseek(out, 0, SEEK_END) != 0) {
        std::fclose(out);
        out = nullptr;
    }
    // Mode "wb" empties a file. When appending it is used only if the destination does not exist;
    // one that exists but cannot be opened or positioned makes the call fail with its contents
    // kept.
    if (!out && (!append || !platform::dos::file_exists(destination)))
        out = platform::dos::open_file(destination, "wb");
    if (!out) {
        std::fclose(in);
        return false;
    }
    bool ok = copy_stream(in, out);
    std::fclose(in);
    // Closing writes out what is still buffered, so a full disk may show only here.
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
        // A short read means the end or an error, and ferror tells which. A source of 70000 bytes
        // is read as 65536 and 4464; one of exactly 65536 needs a second, empty read.
        if (n < sizeof buffer) return !std::ferror(from);
    }
}

// A length of zero or less copies nothing and succeeds.
bool copy_stream_part(FILE* from, FILE* to, long long length) {
    char buffer[65536];
    while (length > 0) {
        size_t want = length < static_cast<long long>(sizeof buffer) ? static_cast<size_t>(length)
                                                                     : sizeof buffer;
        size_t n = std::fread(buffer, 1, want, from);
        // Nothing read while bytes are still wanted is a failure, whether from an early end or an
        // error. A merely short read just goes round again.
        if (n == 0 || std::fwrite(buffer, 1, n, to) != n) return false;
        length -= static_cast<long long>(n);
    }
    return true;
}

bool copy_file(const std::string& source, const std::string& destination) {
    return copy_into(source, destination, false);
}

bool append_file(const std::string& source, const std::string& destination) {
    return copy_into(source, destination, true);
}

bool move_file(const std::string& source, const std::string& destination) {
    if (platform::dos::rename_file(source, destination)) return true;
    // The source is removed only after the copy has succeeded, its closing included.
    if (!copy_file(source, destination)) return false;
    platform::dos::remove_file(source);
    return true;
}

} // namespace core
