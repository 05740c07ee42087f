// The file commands between the no-file state and one open presentation.
#include "designer/commands/file_commands.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/error_report.h"
#include "core/help_topics.h"
#include "core/loaded_show.h"
#include "core/path_utils.h"
#include "core/presentation.h"
#include "core/presentation_names.h"
#include "core/presentation_reader.h"
#include "core/presentation_writer.h"
#include "core/replacing_file.h"
#include "designer/designer_frame.h"
#include "designer/designer_state.h"
#include "designer/undo_history.h"
#include "designer/unsaved_work.h"
#include "designer/widgets/boxes.h"
#include "designer/widgets/file_chooser.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/host_files.h"
#include "platform/textui/console_text.h"
#include "platform/textui/error_window.h"
#include "platform/textui/windows.h"
#include "show/show_runner.h"

namespace designer {

namespace {

using core::help_number;
using core::HelpTopic;

namespace ui = platform::textui;

constexpr size_t kEntrySize = 80;
constexpr size_t kNameLimit = 119;
// Light grey on black, as a console's text is.
constexpr uint8_t kConsolePageAttribute = 0x07;
// The bytes of a host file, or nullopt when it cannot be read whole.
std::optional<std::string> file_bytes(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    std::string bytes;
    char block[65536];
    size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, f)) > 0)
        bytes.append(block, got);
    const bool whole = !std::ferror(f);
    std::fclose(f);
    if (!whole) return std::nullopt;
    return bytes;
}

// NAME.LVP as the designer last read or wrote it, so that a save notices a file that something
// else changed meanwhile: its stamp, and its bytes, since a new time alone (a bare touch, a copy
// of the same bytes) is no change. No stamp: there was no file.
struct KnownFile {
    std::optional<platform::dos::FileStamp> stamp;
    std::optional<std::string> bytes; // none when they could not be read
};
KnownFile g_known_file;

std::string host_file(const std::string& name) {
    return platform::dos::host_path(name + ".LVP");
}

// Bytes kept of a file up to this size; a larger one (a compiled show with its slides) is told
// changed by its stamp alone.
constexpr int64_t kKeptBytesLimit = 64 << 20;

KnownFile known_as_it_stands(const std::string& name) {
    const std::string path = host_file(name);
    KnownFile known{platform::dos::file_stamp(path), std::nullopt};
    if (known.stamp && known.stamp->size <= kKeptBytesLimit) known.bytes = file_bytes(path);
    return known;
}

// The file to be replaced was changed by another program since it was read or saved here: it
// is there with other bytes (another size, or the same size and other content).
bool changed_behind_our_back(const std::string& name) {
    const std::string path = host_file(name);
    const auto now = platform::dos::file_stamp(path);
    if (!now || now == g_known_file.stamp) return false;
    if (!g_known_file.stamp || !g_known_file.bytes) return true;
    if (now->size != static_cast<int64_t>(g_known_file.bytes->size())) return true;
    return file_bytes(path) != g_known_file.bytes;
}

// LUMIVOX_BACKUP=0 saves without NAME.BAK.
bool backups_wanted() {
    const char* setting = std::getenv("LUMIVOX_BACKUP");
    return !setting || std::strcmp(setting, "0") != 0;
}

// Reads the recovery file in place of NAME.LVP; the slide count, or -1.
int16_t read_recovery(const std::string& name) {
    std::FILE* f = platform::dos::open_file(recovery_file(name), "rb");
    if (!f) return -1;
    return core::read_presentation_stream(state().presentation, f);
}

// The first slide's file name without extension, "<None>" when no slide has its number.
std::string first_slide_text_of(const core::Presentation& p) {
    for (const core::Slide* slide = p.slides; slide; slide = slide->next)
        if (p.first_slide > 0 && slide->number == p.first_slide)
            return state_text(core::strip_extension(slide->file_name ? slide->file_name : ""));
    return "<None>";
}

// A typed name: its extension, if any, replaced by ".LVP".
std::string presentation_file(const char* entry) {
    return core::strip_extension(entry) + ".LVP";
}

// Asks for a name and whether it may be replaced; the name without extension, or "" when the
// user stopped.
std::string ask_new_name(const char* prompt) {
    char entry[kEntrySize] = {};
    if (!ask_text(prompt, entry, sizeof entry, help_number(HelpTopic::FileName))) return "";
    std::string file = presentation_file(entry);
    if (!confirm_overwrite(file.c_str())) return "";
    return core::strip_extension(file);
}

// New and Open start from the no-file state: an open file is closed first, after the question
// about its changes. False when it stays open (its save failed), and nothing else is done.
bool close_open_file() {
    if (state().current_file != "<None>") file_close();
    return state().current_file == "<None>";
}

} // namespace

namespace {

// Reads the presentation as the designer does: what went wrong in a box.
int16_t read_boxed(core::Presentation& p, const std::string& name) {
    core::Report report;
    const int16_t count = core::read_presentation(p, name.c_str(), -1, report);
    if (count < 0 && !report.message.empty())
        error_box(report.message.c_str(), report.help_category);
    return count;
}

} // namespace

void open_presentation(const std::string& name) {
    DesignerState& s = state();
    s.current_file = state_text(core::without_lvp(name));
    // A run that ended with changes not saved left them beside the file.
    const bool recover =
        recovery_is_newer(s.current_file) &&
        ask_yes_no("Recover unsaved changes [Y/N]?", help_number(HelpTopic::RecoverChanges));
    if (recover) {
        // The file as last saved comes first, so that an undo can take the recovered changes
        // back; a presentation never saved starts from nothing.
        const bool saved = platform::dos::file_exists(core::presentation_to_read(s.current_file)) &&
                           read_boxed(s.presentation, s.current_file) >= 0;
        if (!saved) core::free_presentation(s.presentation);
        s.first_slide_text = first_slide_text_of(s.presentation);
        start_history(saved);
        core::free_presentation(s.presentation);
        core::close_presentation_file(s.presentation);
        s.slide_count = read_recovery(s.current_file);
    } else {
        s.slide_count = read_boxed(s.presentation, s.current_file);
    }
    if (s.slide_count < 0) {
        reset_state();
        start_history();
        return;
    }
    // The name of the file the reader found, so that every later save writes that file.
    if (!recover)
        s.current_file = state_text(core::without_lvp(core::presentation_to_read(s.current_file)));
    g_known_file = known_as_it_stands(s.current_file);
    s.first_slide_text = first_slide_text_of(s.presentation);
    if (recover) {
        // Recovered changes are changes: Save writes them to NAME.LVP, Quit asks about them.
        note_changes("recover unsaved changes");
        s.modified = true;
    } else {
        start_history();
    }
    const core::Presentation& p = s.presentation;
    if (p.compiled &&
        !ask_yes_no("Compiled file.  Edit anyway [Y/N]?", help_number(HelpTopic::CompiledFile)))
        file_close();
}

void file_new() {
    if (!close_open_file()) return;
    reset_state();
    start_history();
    std::string name = ask_new_name("File Name? ");
    if (!name.empty()) {
        state().current_file = state_text(name);
        g_known_file = known_as_it_stands(state().current_file);
    }
    refresh_status();
}

void file_open() {
    if (!close_open_file()) return;
    char chosen[kChosenPathSize] = {};
    if (select_file("*.LVP", chosen, sizeof chosen)) {
        // The state holds 119 characters of the name: a longer one is refused, never cut.
        if (core::strip_extension(chosen).size() > kNameLimit)
            ui::kit_error_window("Path too long (" + std::to_string(kNameLimit) +
                                 " characters at most).");
        else
            open_presentation(core::strip_extension(chosen));
    } else if (ui::error_code() == kErrorNoDirectory)
        ui::kit_error_window("Dos Error.  Check directory specification.");
    refresh_status();
}

void file_close() {
    DesignerState& s = state();
    if (s.modified && ask_yes_no("Save Changes [Y/N]?", help_number(HelpTopic::SaveChanges))) {
        file_save();
        // A save that failed keeps the file open with its changes.
        if (s.modified) return;
    }
    reset_state();
    start_history();
    refresh_status();
}

void file_save() {
    DesignerState& s = state();
    if (changed_behind_our_back(s.current_file) &&
        !ask_yes_no("File changed on disk.  Overwrite [Y/N]?",
                    help_number(HelpTopic::FileChangedOnDisk)))
        return;
    // One step of the saved history, as editors on DOS kept it: the file this save replaces.
    const std::string backup = s.current_file + ".BAK";
    std::string backup_failure;
    if (backups_wanted() && !core::keep_as_backup(s.current_file + ".LVP", backup))
        backup_failure = platform::dos::last_failure();
    core::Report report;
    if (!core::write_presentation(s.presentation, s.current_file.c_str(), false, false, report)) {
        error_box(report.message.c_str(), report.help_category);
        // A save whose file took the name although its folder could not be put on the disk
        // (it said so) is this designer's own write: the next save asks nothing about it. The
        // changes stay marked, so that Quit offers to save them again.
        const KnownFile now = known_as_it_stands(s.current_file);
        const std::vector<uint8_t> written = core::presentation_bytes(s.presentation, false);
        if (now.bytes && !written.empty() &&
            *now.bytes == std::string(written.begin(), written.end()))
            g_known_file = now;
        return;
    }
    s.presentation.compiled = false;
    s.modified = false;
    g_known_file = known_as_it_stands(s.current_file);
    remove_recovery_file(s.current_file);
    note_saved();
    // The work matters more than the backup: it is saved all the same, and the user told.
    if (!backup_failure.empty())
        error_box(("Can't write file: " + backup + ": " + backup_failure).c_str(),
                  help_number(HelpTopic::CannotCreateFile));
}

void file_save_as() {
    std::string name = ask_new_name("New File Name? ");
    if (name.empty()) return;
    state().current_file = state_text(name);
    // The user has just agreed to replace whatever file has that name.
    g_known_file = known_as_it_stands(state().current_file);
    file_save();
    refresh_status();
}

void file_test() {
    ui::SavedScreen* saved = ui::save_screen();
    if (!saved) {
        error_box("Not enough memory for graphics mode.", help_number(HelpTopic::NotEnoughMemory));
        return;
    }
    // A show that cannot go on says why on a page of its own, with its prompt under it.
    ui::begin_console_page(kConsolePageAttribute);
    core::LoadedShow loaded(state().presentation);
    loaded.adopt(state().current_file);
    show::run_show(loaded, true, false);
    ui::end_console_page();
    resolve_selection();
    ui::restore_screen(saved);
    ui::show_cursor(false);
}

} // namespace designer
