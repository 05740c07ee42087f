// The user's settings file: the 24 bytes of the settings record, marker first, so that a damaged
// or foreign file is told apart and left unused.
#include "designer/settings_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/path_utils.h"
#include "core/replacing_file.h"
#include "designer/settings_record.h"
#include "platform/dos/host_files.h"

namespace designer {

namespace {

// The marker is seven letters and a zero byte. Bytes 8 to 11, the marker position, are skipped on
// loading, and the colours follow at 12.
constexpr int kMarkerSize = 8;
constexpr int kColoursAt = 12;

// Low byte first, whatever the host's order: bytes 0x30, 0x00 give 0x0030.
uint16_t word(const uint8_t* bytes, int offset) {
    return static_cast<uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

} // namespace

std::string user_settings_path() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string folder;
    // A relative XDG_CONFIG_HOME is passed over like an unset one, and HOME decides.
    if (config && *config == '/') {
        folder = config;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) return "";
        folder = std::string(home) + "/.config";
    }
    return folder + "/lumivox/lumiedit.settings";
}

void load_user_settings() {
    const std::string path = user_settings_path();
    if (path.empty()) return;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return;
    // The spare byte exposes a file that is too long: it reads as 25 bytes and fails the size
    // test, as a short one does.
    uint8_t bytes[kSettingsRecordSize + 1];
    const size_t got = std::fread(bytes, 1, sizeof bytes, f);
    std::fclose(f);
    if (got != static_cast<size_t>(kSettingsRecordSize) ||
        std::memcmp(bytes, settings_record(), kMarkerSize) != 0)
        return;
    // Offsets 12 to 22 follow the field order of ColourSettings, which set_colour_settings writes
    // back to the same places.
    set_colour_settings({word(bytes, kColoursAt), word(bytes, kColoursAt + 2),
                         word(bytes, kColoursAt + 4), word(bytes, kColoursAt + 6),
                         word(bytes, kColoursAt + 8), word(bytes, kColoursAt + 10)});
}

bool save_user_settings(std::string& failure) {
    const std::string path = user_settings_path();
    if (path.empty()) {
        failure = "neither XDG_CONFIG_HOME nor HOME is set";
        return false;
    }
    if (!platform::dos::make_folders(core::dir_of(path))) {
        failure = platform::dos::last_failure();
        return false;
    }
    core::ReplacingFile out(path, core::Naming::Host);
    if (!out.ready()) {
        failure = out.failure();
        return false;
    }
    // Mode "r+b" neither creates nor truncates, so the temporary file must already exist once
    // `out` is ready.
    std::FILE* f = std::fopen(out.temporary().c_str(), "r+b");
    if (!f) {
        failure = platform::dos::last_failure();
        return false;
    }
    bool written = std::fwrite(settings_record(), 1, kSettingsRecordSize, f) ==
                   static_cast<size_t>(kSettingsRecordSize);
    if (!written) failure = platform::dos::last_failure();
    // The file is closed even after a failed write. Buffered bytes may reach the disk only here,
    // so a full disk can show up now; testing `written` keeps the first failure's reason.
    if (std::fclose(f) != 0 && written) {
        written = false;
        failure = platform::dos::last_failure();
    }
    // Committing comes after the close, so that only a completely written record takes the place
    // of the old settings.
    if (written && !out.commit()) {
        written = false;
        failure = out.failure();
    }
    return written;
}

} // namespace designer
