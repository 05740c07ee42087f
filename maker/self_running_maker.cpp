// The maker: clone the player, patch its launch record, append the presentation compiled.
#include "maker/self_running_maker.h"

#include <cctype>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/binary_io.h"
#include "core/console.h"
#include "core/error_report.h"
#include "core/executable_patch.h"
#include "core/file_copies.h"
#include "core/launch_record.h"
#include "core/loaded_show.h"
#include "core/path_utils.h"
#include "core/presentation.h"
#include "core/presentation_names.h"
#include "core/presentation_writer.h"
#include "core/replacing_file.h"
#include "core/slide_records.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/host_files.h"
#include "platform/dos/own_executable.h"

namespace maker {

namespace {

constexpr const char* kPlayerName = "lumishow";

std::string program_name(const std::string& name) {
    std::string file = core::name_ext_of(name);
    for (const char* extension : {".LVP", ".EXE"})
        if (file.size() > 4 && core::upper_case(file.substr(file.size() - 4)) == extension)
            file.resize(file.size() - 4);
    return core::dir_of(name) + file;
}

int fail(const char* message) {
    std::printf("%s\n", message);
    return 1;
}

// The system's own words, then which file failed and the host's reason: the player that cannot
// be read, or the output that cannot be made or written.
int fail(const std::string& message, const std::string& reason) {
    return fail((message + ": " + reason).c_str());
}

// Moves each data position of an appended compiled presentation by the base.
bool move_data_offsets(core::Presentation& presentation, int32_t base) {
    std::vector<int32_t> fields = core::collect_offset_fields(presentation, base);
    if (presentation.slides && fields.empty()) return false;
    std::vector<int32_t> values;
    for (const core::Slide* s = presentation.slides; s; s = s->next) {
        int64_t moved = int64_t{s->data_offset} + base;
        if (moved > INT32_MAX) return false;
        values.push_back(static_cast<int32_t>(moved));
    }
    return core::write_offset_fields(presentation.file, fields, values) &&
           std::fflush(presentation.file) == 0;
}

} // namespace

int maker_main(core::Presentation& presentation, const std::vector<std::string>& names) {
    std::printf("Lumivox Self Propelled Presentation Utility\n");
    // The presentation read is exactly the file appended, and the program is named after it
    // (or the second name) without ".LVP", in the case typed.
    const std::string input = core::presentation_to_read(names[0]);
    const std::string output = program_name(names.size() == 2 ? names[1] : input);
    core::LoadedShow show(presentation);
    const int16_t count = show.load(names[0], -1);
    for (const core::Report& report : show.reports())
        core::print_report(report);
    if (count <= 0) return 1;
    const bool compiled = presentation.compiled;
    core::close_presentation_file(presentation);
    if (!core::ask_overwrite(output.c_str())) {
        std::printf("\n");
        return 1;
    }
    std::printf("\nWorking...");

    const std::string player = core::dir_of(platform::dos::own_executable_path()) + kPlayerName;
    // The output is built under a temporary name and only put in place when complete, so a
    // run that fails leaves no half-made program behind; it takes the player's bits.
    core::ReplacingFile out(output);
    const std::optional<unsigned> player_mode = platform::dos::file_mode(player);
    if (player_mode) out.set_mode(*player_mode);
    const std::string to_output = "\nCan't clone LUMISHOW.EXE to " + output;
    if (!player_mode) return fail("\nCan't clone LUMISHOW.EXE", platform::dos::last_failure());
    if (!out.ready()) return fail(to_output, out.failure());
    if (!core::copy_file(player, out.temporary())) {
        const std::string reason = platform::dos::last_failure();
        std::string unreadable;
        if (FILE* readable = platform::dos::open_regular_file(player, unreadable))
            std::fclose(readable);
        else
            return fail("\nCan't clone LUMISHOW.EXE", unreadable);
        return fail(to_output, reason);
    }
    const std::optional<int64_t> copy_size = platform::dos::file_size(out.temporary());
    if (!copy_size) return fail(to_output, platform::dos::last_failure());
    const auto base = static_cast<int32_t>(*copy_size);

    core::set_embedded_offset(base);
    const char* marker = reinterpret_cast<const char*>(core::launch_record());
    int16_t patched = core::patch_executable(out.temporary().c_str(), marker, 0,
                                             core::launch_record(), core::kLaunchRecordSize, 0);
    if (patched == 3)
        return fail("\nThe player has no launch record: it cannot carry a presentation.");
    if (patched != 0) return fail(to_output, platform::dos::last_failure());

    if (compiled) {
        // Checked before a byte is copied: nothing two gigabytes long is written to be refused.
        const std::optional<int64_t> size =
            platform::dos::file_size(platform::dos::host_path(input));
        if (size && base + *size > INT32_MAX) return fail(core::kTooLargeMessage);
        if (!core::append_file(input, out.temporary()))
            return fail("Trouble appending LVP file to " + output, platform::dos::last_failure());
        presentation.file = platform::dos::open_file(out.temporary(), "r+b");
        if (!presentation.file)
            return fail("Trouble appending LVP file to " + output, platform::dos::last_failure());
    } else if (core::Report report; !core::write_presentation(presentation, out.temporary().c_str(),
                                                              output.c_str(), true, true, report)) {
        core::print_report(report);
        return 1;
    }
    std::printf("\n");
    if (compiled) {
        if (!move_data_offsets(presentation, base))
            return fail("\nCan't write file: " + output, platform::dos::last_failure());
    } else if (core::Report appended; !core::append_slide_files(
                   presentation, show, base, output.c_str(), core::print_including, appended)) {
        core::print_report(appended);
        return 1;
    }
    FILE* f = presentation.file;
    presentation.file = nullptr;
    if (std::fclose(f) != 0)
        return fail("\nCan't write file: " + output, platform::dos::last_failure());
    if (!out.commit()) return fail("\nCan't write file: " + output, out.failure());
    std::printf("\n\nLumivox 1.00\n");
    return 0;
}

} // namespace maker
