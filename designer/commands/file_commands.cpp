// The file commands between the no-file state and one open presentation.
#include "designer/commands/file_commands.h"

#include <cstring>

#include "core/help_topics.h"
#include "core/path_utils.h"
#include "core/presentation.h"
#include "core/presentation_names.h"
#include "core/presentation_reader.h"
#include "core/presentation_writer.h"
#include "designer/designer_frame.h"
#include "designer/designer_state.h"
#include "designer/widgets/boxes.h"
#include "designer/widgets/file_chooser.h"
#include "platform/textui/error_window.h"
#include "platform/textui/windows.h"
#include "show/show_runner.h"

namespace designer {

namespace {

using core::help_number;
using core::HelpTopic;

namespace ui = platform::textui;

constexpr size_t kEntrySize = 80;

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

} // namespace

void open_presentation(const std::string& name) {
    DesignerState& s = state();
    s.current_file = state_text(core::without_lvp(name));
    s.slide_count = core::read_presentation(s.presentation, s.current_file.c_str(), -1);
    if (s.slide_count < 0) {
        reset_state();
        return;
    }
    // The name of the file the reader found, so that every later save writes that file.
    s.current_file = state_text(core::without_lvp(core::presentation_to_read(s.current_file)));
    const core::Presentation& p = s.presentation;
    for (const core::Slide* slide = p.slides; slide; slide = slide->next)
        if (p.first_slide > 0 && slide->number == p.first_slide) {
            s.first_slide_text =
                state_text(core::strip_extension(slide->file_name ? slide->file_name : ""));
            break;
        }
    if (p.compiled &&
        !ask_yes_no("Compiled file.  Edit anyway [Y/N]?", help_number(HelpTopic::CompiledFile)))
        file_close();
}

void file_new() {
    reset_state();
    std::string name = ask_new_name("File Name? ");
    if (!name.empty()) state().current_file = state_text(name);
    refresh_status();
}

void file_open() {
    char chosen[kEntrySize] = {};
    if (select_file("*.LVP", chosen, sizeof chosen - 1))
        open_presentation(core::strip_extension(chosen));
    else if (ui::error_code() == kErrorNoDirectory)
        ui::kit_error_window("Dos Error.  Check directory specification.");
    refresh_status();
}

void file_close() {
    DesignerState& s = state();
    if (s.modified && ask_yes_no("Save Changes [Y/N]?", help_number(HelpTopic::SaveChanges)))
        file_save();
    reset_state();
    refresh_status();
}

void file_save() {
    DesignerState& s = state();
    if (!core::write_presentation(s.presentation, s.current_file.c_str(), false, false)) return;
    s.presentation.compiled = false;
    s.modified = false;
}

void file_save_as() {
    std::string name = ask_new_name("New File Name? ");
    if (name.empty()) return;
    state().current_file = state_text(name);
    file_save();
    refresh_status();
}

void file_test() {
    ui::SavedScreen* saved = ui::save_screen();
    if (!saved) {
        error_box("Not enough memory for graphics mode.", help_number(HelpTopic::NotEnoughMemory));
        return;
    }
    show::run_show(state().presentation, state().current_file.c_str(), true, false);
    resolve_selection();
    ui::restore_screen(saved);
    ui::show_cursor(false);
}

} // namespace designer
