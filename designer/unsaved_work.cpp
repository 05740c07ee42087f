// The recovery file and the ends of a run that keep, or ask about, changes not saved.
#include "designer/unsaved_work.h"

#include <cstdio>
#include <cstdlib>

#include "core/error_report.h"
#include "core/help_topics.h"
#include "core/presentation_names.h"
#include "core/presentation_writer.h"
#include "designer/commands/file_commands.h"
#include "designer/designer_state.h"
#include "designer/widgets/boxes.h"
#include "platform/backends/ending_signals.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/host_files.h"
#include "platform/textui/text_keys.h"

namespace designer {

namespace {

constexpr const char* kNone = "<None>";

bool g_guarding = false;

void to_standard_error(const char* message, int16_t) {
    std::fprintf(stderr, "lumiedit: %s\n", message);
}

// Ctrl-C, read as a key wherever the designer reads keys: with changes, the question Quit asks.
void interrupted() {
    static bool asking = false;
    DesignerState& s = state();
    // A second Ctrl-C during the question is the user insisting.
    if (asking || !s.modified) platform::end_as_interrupted();
    asking = true;
    // Only Ctrl-C again while the question is open: no undo behind the question's back.
    const platform::textui::HotKeyTable keys = platform::textui::save_hot_keys();
    platform::textui::restore_hot_keys({{platform::kInterruptKey, interrupted}});
    const bool save =
        ask_yes_no("Save Changes [Y/N]?", core::help_number(core::HelpTopic::SaveChanges));
    platform::textui::restore_hot_keys(keys);
    asking = false;
    if (save) {
        file_save();
        // A save that failed has said why; the changes stay, and so does the designer.
        if (s.modified) return;
    }
    platform::end_as_interrupted();
}

void before_signal_end(int) {
    keep_unsaved_work();
}

void at_exit() {
    if (g_guarding) keep_unsaved_work();
}

} // namespace

std::string recovery_file(const std::string& name) {
    return name + ".LV$";
}

bool recovery_is_newer(const std::string& name) {
    auto kept = platform::dos::file_stamp(platform::dos::host_path(recovery_file(name)));
    if (!kept) return false;
    auto saved =
        platform::dos::file_stamp(platform::dos::host_path(core::presentation_to_read(name)));
    return !saved || kept->modified_ns > saved->modified_ns;
}

void remove_recovery_file(const std::string& name) {
    if (platform::dos::file_exists(recovery_file(name)))
        platform::dos::remove_file(recovery_file(name));
}

bool keep_unsaved_work() {
    static bool kept = false;
    DesignerState& s = state();
    if (kept || !s.modified || s.current_file == kNone) return false;
    kept = true;
    const std::string path = recovery_file(s.current_file);
    core::Report report;
    if (!core::write_presentation_file(s.presentation, path, report)) {
        to_standard_error(report.message.c_str(), report.help_category);
        return false;
    }
    std::fprintf(stderr, "lumiedit: changes not saved are kept in %s\n", path.c_str());
    return true;
}

void guard_unsaved_work() {
    if (g_guarding) return;
    g_guarding = true;
    // Whatever else ends the run through exit (a script used up, a display gone) keeps the
    // changes as well.
    std::atexit(at_exit);
    platform::hold_ending_signals(before_signal_end);
    platform::textui::bind_hot_key(platform::kInterruptKey, interrupted);
}

void release_unsaved_work() {
    g_guarding = false;
}

} // namespace designer
