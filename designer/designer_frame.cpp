// The main menu tree, built anew on every pass so that changed colours take effect, and the
// start-up order around it.
#include "designer/designer_frame.h"

#include <cstdio>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/help_topics.h"
#include "core/path_utils.h"
#include "core/presentation.h"
#include "designer/commands/colour_commands.h"
#include "designer/commands/control_commands.h"
#include "designer/commands/file_commands.h"
#include "designer/commands/slide_commands.h"
#include "designer/designer_state.h"
#include "designer/help/help_categories.h"
#include "designer/help/help_window.h"
#include "designer/settings_file.h"
#include "designer/settings_record.h"
#include "designer/undo_history.h"
#include "designer/unsaved_work.h"
#include "designer/widgets/boxes.h"
#include "platform/bios/bios_keys.h"
#include "platform/bios/keyboard.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/own_executable.h"
#include "platform/textui/cell_screen.h"
#include "platform/textui/error_window.h"
#include "platform/textui/menu.h"
#include "platform/textui/text_keys.h"
#include "platform/textui/text_kit.h"
#include "platform/textui/text_mouse.h"
#include "platform/textui/windows.h"

namespace designer {

namespace {

using core::help_number;
using core::HelpTopic;

namespace ui = platform::textui;

// Menu item identifiers.
enum Item {
    kFile = 1,
    kNew = 2,
    kOpen = 3,
    kClose = 4,
    kSave = 5,
    kSaveAs = 6,
    kTest = 7,
    kQuit = 8,
    kSlide = 9,
    kSlideSelect = 10,
    kSlideNew = 11,
    kSlideDelete = 12,
    kSlideFirst = 13,
    kSlideView = 14,
    kControl = 15,
    kControlSelect = 16,
    kControlNew = 17,
    kControlDelete = 18,
    kPosition = 19,
    kLink = 20,
    kSettings = 21,
    kSaveSettings = 22,
    kAdjustColours = 23,
};

constexpr const char* kNone = "<None>";
// The keys of undo and redo, alike in the window and in every terminal.
constexpr uint16_t kCtrlU = 0x1615;
constexpr uint16_t kAltBackspace = 0x0E00;
constexpr uint16_t kCtrlR = 0x1312;
// The status of a run whose input ended, as of a headless run whose script ran out.
constexpr int kInputEndedStatus = 3;

// Every command's changes become one step to undo, and the status window says which.
void after_command() {
    note_changes();
    show_status(true);
}

// Undo and redo act between commands only: a command's lists and boxes hold the slide and the
// control it works on.
void undo_key() {
    if (ui::menu_command_running() || !undo_change()) return;
    refresh_status();
    ui::menu_to_front();
}

void redo_key() {
    if (ui::menu_command_running() || !redo_change()) return;
    refresh_status();
    ui::menu_to_front();
}

void reach_settings_item() {
    state().rebuild_menus = true;
}

} // namespace

void quit_designer() {
    DesignerState& s = state();
    if (!ask_yes_no("Really quit [Y/N]?", help_number(HelpTopic::Quit))) {
        s.rebuild_menus = true;
        return;
    }
    s.rebuild_menus = false;
    if (s.modified && ask_yes_no("Save Changes [Y/N]?", help_number(HelpTopic::SaveChanges))) {
        file_save();
        // A save that failed has said why: the designer stays, with the changes.
        if (s.modified) {
            s.rebuild_menus = true;
            return;
        }
    }
    core::free_presentation(s.presentation);
}

namespace {

// One choice of a pull-down; its row in the pull-down is its place in the list.
struct ItemRow {
    const char* text = "";
    char quick = 0;
    int id = 0;
    HelpTopic help = HelpTopic::None;
    ui::MenuRoutine command = nullptr;
    ui::MenuRoutine on_reach = nullptr;
    ui::ItemBehaviour behaviour = ui::ItemBehaviour::ClosesPullDownFirst;
    bool returns_after = false;
    bool enabled = true;
};

// A title of the bar at its column: with the rows of its pull-down in the frame given, or,
// without rows, running its own command. Every title's help is the page on the bar.
struct TitleRow {
    const char* text = "";
    char quick = 0;
    int id = 0;
    int column = 0;
    std::span<const ItemRow> items = {};
    int top = 0, left = 0, bottom = 0, right = 0;
    bool returns_after_command = false;
    ui::MenuRoutine command = nullptr;
    bool returns_after = false;
};

// The bar as the user sees it: each title's pull-down row by row, then the titles.
// clang-format off
std::span<const TitleRow> menu_rows() {
    using enum HelpTopic;
    static const ItemRow kFileItems[] = {
        {.text = "New...    ", .quick = 'N', .id = kNew,    .help = NewPresentation,   .command = file_new},
        {.text = "Open...   ", .quick = 'O', .id = kOpen,   .help = OpenPresentation,  .command = file_open},
        {.text = "Close     ", .quick = 'C', .id = kClose,  .help = ClosePresentation, .command = file_close},
        {.text = "Save      ", .quick = 'S', .id = kSave,   .help = SavePresentation,  .command = file_save},
        {.text = "Save As...", .quick = 'A', .id = kSaveAs, .help = SaveAs,            .command = file_save_as},
        {.text = "Test      ", .quick = 'T', .id = kTest,   .help = TestShow,          .command = file_test},
    };
    static const ItemRow kSlideItems[] = {
        {.text = "Select...", .quick = 'S', .id = kSlideSelect, .help = SelectSlide, .command = slide_select},
        {.text = "New...   ", .quick = 'N', .id = kSlideNew,    .help = NewSlide,    .command = slide_new},
        {.text = "Delete   ", .quick = 'D', .id = kSlideDelete, .help = DeleteSlide, .command = slide_delete},
        {.text = "First... ", .quick = 'F', .id = kSlideFirst,  .help = FirstSlide,  .command = slide_first},
        {.text = "View     ", .quick = 'V', .id = kSlideView,   .help = ViewSlide,   .command = slide_view},
    };
    static const ItemRow kControlItems[] = {
        {.text = "Select...", .quick = 'S', .id = kControlSelect, .help = SelectControl,   .command = control_select,
         .behaviour = ui::ItemBehaviour::RunsWithPullDownOpen},
        {.text = "New...   ", .quick = 'N', .id = kControlNew,    .help = NewControl,      .command = control_new},
        {.text = "Delete   ", .quick = 'D', .id = kControlDelete, .help = DeleteControl,   .command = control_delete},
        {.text = "Position ", .quick = 'P', .id = kPosition,      .help = PositionControl, .command = control_position},
        {.text = "Link...  ", .quick = 'L', .id = kLink,          .help = LinkControl,     .command = control_link},
    };
    // Save Settings has no page of its own, as the designer has always had it.
    static const ItemRow kSettingsItems[] = {
        {.text = "Adjust Colors...", .quick = 'C', .id = kAdjustColours, .help = AdjustColours, .command = adjust_colours,
         .on_reach = reach_settings_item},
        {.text = "Save Settings   ", .quick = 'S', .id = kSaveSettings,  .help = None,          .command = save_settings,
         .on_reach = reach_settings_item, .returns_after = true, .enabled = false},
    };
    static const TitleRow kTitles[] = {
        {.text = "File    ", .quick = 'F', .id = kFile,     .column = 1,  .items = kFileItems,
         .top = 4, .left = 9,  .bottom = 11, .right = 22},
        {.text = "Slide   ", .quick = 'S', .id = kSlide,    .column = 11, .items = kSlideItems,
         .top = 4, .left = 19, .bottom = 10, .right = 31},
        {.text = "Control ", .quick = 'C', .id = kControl,  .column = 21, .items = kControlItems,
         .top = 4, .left = 29, .bottom = 10, .right = 41},
        {.text = "Settings", .quick = 't', .id = kSettings, .column = 41, .items = kSettingsItems,
         .top = 4, .left = 49, .bottom = 7,  .right = 68, .returns_after_command = true},
        {.text = "Quit    ", .quick = 'Q', .id = kQuit,     .column = 51,
         .command = quit_designer, .returns_after = true},
    };
    return kTitles;
}
// clang-format on

ui::MenuItem menu_item(const ItemRow& r, int row) {
    ui::MenuItem i;
    i.text = r.text;
    i.quick = r.quick;
    i.id = r.id;
    i.help = help_number(r.help);
    i.command = r.command;
    i.on_reach = r.on_reach;
    i.behaviour = r.behaviour;
    i.returns_after = r.returns_after;
    i.enabled = r.enabled;
    i.row = row;
    i.column = 1;
    return i;
}

ui::BarTitle bar_title(const TitleRow& r) {
    ui::BarTitle t;
    t.item.text = r.text;
    t.item.quick = r.quick;
    t.item.id = r.id;
    t.item.help = help_number(HelpTopic::MenuBar);
    t.item.column = r.column;
    t.item.command = r.command;
    t.item.returns_after = r.returns_after;
    t.has_pull_down = !r.items.empty();
    if (t.has_pull_down) {
        t.pull_down.top = r.top;
        t.pull_down.left = r.left;
        t.pull_down.bottom = r.bottom;
        t.pull_down.right = r.right;
        for (size_t row = 0; row < r.items.size(); ++row)
            t.pull_down.items.push_back(menu_item(r.items[row], static_cast<int>(row)));
        t.pull_down.returns_after_command = r.returns_after_command;
    }
    return t;
}

ui::MenuTree build_menu() {
    ColourSettings c = colour_settings();
    ui::MenuTree tree;
    tree.top = 1;
    tree.left = 8;
    tree.bottom = 3;
    tree.right = 72;
    tree.border = ui::Border::Double;
    tree.title = " Lumivox Presentation Designer ";
    tree.colours = menu_colours(c);
    tree.help = set_help_category;
    tree.after_command = after_command;
    for (const TitleRow& r : menu_rows())
        tree.titles.push_back(bar_title(r));
    return tree;
}

// The open file as the status window has always shown it, its name in capitals; only the
// display: the file keeps the name it has on the host.
std::string shown_file_name(const std::string& file) {
    if (file == kNone) return file;
    const std::string name = core::strip_extension(file);
    return core::dir_of(name) + core::upper_case(core::base_name_of(name));
}

void write_status_line(int row, const char* label, const std::string& value) {
    ui::window_goto(row, 1);
    ui::window_write(std::string(label) + value);
}

// Which items can be chosen, by identifier, as the state stands.
std::vector<std::pair<int, bool>> availability() {
    const DesignerState& s = state();
    const bool file = s.current_file != kNone;
    const bool slide = s.selected_slide_text != kNone;
    const bool control = s.selected_control_text != kNone;
    const bool timed = control && s.selected_control &&
                       (core::is_kind(*s.selected_control, core::ControlKind::TimedJump) ||
                        core::is_kind(*s.selected_control, core::ControlKind::TimedOverlay));
    return {
        {kClose, file},
        {kSave, file},
        {kSaveAs, file},
        {kSlide, file},
        // With a file open, New and Open close it first (asking about its changes).
        {kNew, true},
        {kOpen, true},
        {kTest, file && s.presentation.first_slide > 0},
        {kControl, slide},
        {kSlideDelete, slide},
        {kSlideView, slide},
        {kControlDelete, control},
        {kLink, control},
        {kPosition, control && !timed},
        {kSaveSettings, s.settings_unsaved},
        {kSlideSelect, s.slide_count > 0},
        {kControlSelect, slide && s.selected_slide && s.selected_slide->controls},
    };
}

// The tree starts with the items as available as they are; the running menu then follows
// update_availability.
void apply_availability(ui::MenuTree& tree) {
    for (const auto& [id, enabled] : availability())
        for (ui::BarTitle& t : tree.titles) {
            if (t.item.id == id) t.item.enabled = enabled;
            for (ui::MenuItem& i : t.pull_down.items)
                if (i.id == id) i.enabled = enabled;
        }
}

// True when the menu ended by Quit, false when the input ended.
bool main_menu() {
    DesignerState& s = state();
    for (;;) {
        s.rebuild_menus = false;
        ui::MenuTree tree = build_menu();
        show_status(true);
        apply_availability(tree);
        int result = ui::run_menu(tree);
        bool escaped = result < 0 && ui::error_code() == ui::kErrorEscape;
        show_status(false);
        // Input that has ended reads as Esc for ever: nobody is left to choose anything.
        if (platform::bios::input_ended()) return false;
        if (!escaped && !s.rebuild_menus) return true;
    }
}

} // namespace

void show_status(bool shown) {
    DesignerState& s = state();
    ColourSettings c = colour_settings();
    if (!shown) {
        if (s.status_window >= 0 && ui::activate_window(s.status_window)) ui::close_window();
        s.status_window = -1;
        return;
    }
    if (s.status_window < 0 || !ui::activate_window(s.status_window)) {
        s.status_window = ui::open_window(6, 8, 16, 72, ui::Border::Single,
                                          attribute(c.menu_graphics), attribute(c.normal_text));
        if (s.status_window < 0) return;
        ui::window_title(" Current Settings ", attribute(c.bold_text));
        ui::window_bottom_text(" F1 for Help ", 25, attribute(c.bold_text));
    }
    ui::window_clear();
    write_status_line(1, "Current File:      ", shown_file_name(s.current_file));
    write_status_line(3, "Selected Slide:    ", core::strip_extension(s.selected_slide_text));
    write_status_line(5, "Selected Control:  ", s.selected_control_text);
    write_status_line(7, "First Slide:       ", s.first_slide_text);
    const std::string undo = next_undo();
    if (!undo.empty()) write_status_line(8, "Undo: ", undo);
}

void refresh_status() {
    show_status(true);
    update_availability();
}

void update_availability() {
    for (const auto& [id, enabled] : availability())
        ui::enable_menu_item(id, enabled);
}

int designer_main(int argc, char** argv) {
    if (!ui::text_kit_init()) return 1;
    load_user_settings();
    ColourSettings c = colour_settings();
    ui::clear_screen(attribute(c.normal_text));
    ui::show_cursor(false);
    // Help is found beside the running program, whatever folder it was started from, or where
    // an installation puts it: share/lumivox beside the program's bin folder.
    const std::string home = core::dir_of(platform::dos::own_executable_path());
    static std::string help_path = home + "LUMIEDIT.HLP";
    if (!platform::dos::file_exists(help_path) &&
        platform::dos::file_exists(home + "../share/lumivox/LUMIEDIT.HLP"))
        help_path = home + "../share/lumivox/LUMIEDIT.HLP";
    if (!define_help(help_path.c_str(), platform::bios::kF1, attribute(c.menu_graphics),
                     attribute(c.normal_text), attribute(c.bold_text), attribute(c.highlight),
                     nullptr))
        ui::kit_error_window("Help system will not be available. Not enough memory.");
    set_help_window(0, 0, 24, 79, ui::Border::Single, true);
    guard_unsaved_work();
    for (uint16_t key : {kCtrlU, kAltBackspace})
        ui::bind_hot_key(key, undo_key);
    ui::bind_hot_key(kCtrlR, redo_key);

    ui::clear_screen(ui::screen().at(ui::cursor_row(), ui::cursor_column()).attribute);
    set_help_category(help_number(HelpTopic::Welcome));
    show_help();
    ui::set_mouse_support(ui::MouseSupport::PointerAndKeys);
    reset_state();
    if (argc >= 2) open_presentation(argv[1]);
    if (!main_menu()) {
        keep_unsaved_work();
        release_unsaved_work();
        ui::clear_screen(ui::screen().at(ui::cursor_row(), ui::cursor_column()).attribute);
        ui::show_cursor(true);
        ui::text_kit_end();
        std::fprintf(stderr, "lumiedit: the input has ended\n");
        return kInputEndedStatus;
    }
    release_unsaved_work();

    ui::clear_screen(ui::screen().at(ui::cursor_row(), ui::cursor_column()).attribute);
    ui::show_cursor(true);
    ui::text_kit_end();
    // The two exit lines, each after a line break; the last one ended too, so that the shell's
    // prompt starts on a line of its own.
    std::printf("\nLumivox 1.00\nLumivox Presentation Designer\n");
    std::fflush(stdout);
    return 0;
}

} // namespace designer
