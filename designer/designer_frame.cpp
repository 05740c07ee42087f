// The main menu tree, built anew on every pass so that changed colours take effect, and the
// start-up order around it.
#include "designer/designer_frame.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "core/error_report.h"
#include "core/path_utils.h"
#include "core/presentation.h"
#include "designer/commands/colour_commands.h"
#include "designer/commands/control_commands.h"
#include "designer/commands/file_commands.h"
#include "designer/commands/slide_commands.h"
#include "designer/designer_state.h"
#include "designer/help/help_categories.h"
#include "designer/help/help_window.h"
#include "designer/settings_record.h"
#include "designer/widgets/boxes.h"
#include "platform/bios/bios_keys.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/own_executable.h"
#include "platform/textui/cell_screen.h"
#include "platform/textui/error_window.h"
#include "platform/textui/menu.h"
#include "platform/textui/text_kit.h"
#include "platform/textui/text_mouse.h"
#include "platform/textui/windows.h"

namespace designer {

namespace {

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
constexpr int16_t kOpeningCategory = 35;

void reach_settings_item() {
    state().rebuild_menus = true;
}

} // namespace

void quit_designer() {
    DesignerState& s = state();
    if (!ask_yes_no("Really quit [Y/N]?", 45)) {
        s.rebuild_menus = true;
        return;
    }
    s.rebuild_menus = false;
    if (s.modified && ask_yes_no("Save Changes [Y/N]?", 50)) file_save();
    core::free_presentation();
}

namespace {

ui::MenuItem item(const char* text, char quick, int id, int16_t help, int row, int column,
                  ui::MenuRoutine command) {
    ui::MenuItem i;
    i.text = text;
    i.quick = quick;
    i.id = id;
    i.help = help;
    i.row = row;
    i.column = column;
    i.command = command;
    return i;
}

ui::BarTitle title(const char* text, char quick, int id, int column, ui::PullDown pull_down) {
    ui::BarTitle t;
    t.item = item(text, quick, id, 1, 0, column, nullptr);
    t.has_pull_down = true;
    t.pull_down = std::move(pull_down);
    return t;
}

ui::PullDown pull_down(int top, int left, int bottom, int right, std::vector<ui::MenuItem> items) {
    ui::PullDown p;
    p.top = top;
    p.left = left;
    p.bottom = bottom;
    p.right = right;
    p.items = std::move(items);
    return p;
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
    ui::BarTitle file = title("File    ", 'F', kFile, 1,
                              pull_down(4, 9, 11, 22,
                                        {item("New...    ", 'N', kNew, 5, 0, 1, file_new),
                                         item("Open...   ", 'O', kOpen, 3, 1, 1, file_open),
                                         item("Close     ", 'C', kClose, 4, 2, 1, file_close),
                                         item("Save      ", 'S', kSave, 6, 3, 1, file_save),
                                         item("Save As...", 'A', kSaveAs, 7, 4, 1, file_save_as),
                                         item("Test      ", 'T', kTest, 40, 5, 1, file_test)}));
    ui::BarTitle slide =
        title("Slide   ", 'S', kSlide, 11,
              pull_down(4, 19, 10, 31,
                        {item("Select...", 'S', kSlideSelect, 12, 0, 1, slide_select),
                         item("New...   ", 'N', kSlideNew, 10, 1, 1, slide_new),
                         item("Delete   ", 'D', kSlideDelete, 11, 2, 1, slide_delete),
                         item("First... ", 'F', kSlideFirst, 13, 3, 1, slide_first),
                         item("View     ", 'V', kSlideView, 39, 4, 1, slide_view)}));
    ui::MenuItem select_item = item("Select...", 'S', kControlSelect, 15, 0, 1, control_select);
    select_item.behaviour = ui::ItemBehaviour::RunsWithPullDownOpen;
    ui::BarTitle control =
        title("Control ", 'C', kControl, 21,
              pull_down(4, 29, 10, 41,
                        {select_item, item("New...   ", 'N', kControlNew, 16, 1, 1, control_new),
                         item("Delete   ", 'D', kControlDelete, 17, 2, 1, control_delete),
                         item("Position ", 'P', kPosition, 18, 3, 1, control_position),
                         item("Link...  ", 'L', kLink, 19, 4, 1, control_link)}));
    ui::MenuItem adjust = item("Adjust Colors...", 'C', kAdjustColours, 21, 0, 1, adjust_colours);
    adjust.on_reach = reach_settings_item;
    ui::MenuItem save = item("Save Settings   ", 'S', kSaveSettings, 0, 1, 1, save_settings);
    save.on_reach = reach_settings_item;
    save.returns_after = true;
    save.enabled = false;
    ui::BarTitle settings =
        title("Settings", 't', kSettings, 41, pull_down(4, 49, 7, 68, {adjust, save}));
    settings.pull_down.returns_after_command = true;
    ui::BarTitle quit;
    quit.item = item("Quit    ", 'Q', kQuit, 1, 0, 51, quit_designer);
    quit.item.returns_after = true;
    tree.titles = {file, slide, control, settings, quit};
    return tree;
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
        {kNew, !file},
        {kOpen, !file},
        {kTest, file && core::presentation.first_slide > 0},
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

void main_menu() {
    DesignerState& s = state();
    for (;;) {
        s.rebuild_menus = false;
        ui::MenuTree tree = build_menu();
        show_status(true);
        apply_availability(tree);
        int result = ui::run_menu(tree);
        bool escaped = result < 0 && ui::error_code() == ui::kErrorEscape;
        show_status(false);
        if (!escaped && !s.rebuild_menus) return;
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
    write_status_line(1, "Current File:      ", core::strip_extension(s.current_file));
    write_status_line(3, "Selected Slide:    ", core::strip_extension(s.selected_slide_text));
    write_status_line(5, "Selected Control:  ", s.selected_control_text);
    write_status_line(7, "First Slide:       ", s.first_slide_text);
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
    core::set_error_reporter(error_box);
    core::set_damage_reporter(error_box);

    ui::clear_screen(ui::screen().at(ui::cursor_row(), ui::cursor_column()).attribute);
    set_help_category(kOpeningCategory);
    show_help();
    ui::set_mouse_support(ui::MouseSupport::PointerAndKeys);
    reset_state();
    if (argc >= 2) open_presentation(core::upper_case(argv[1]));
    main_menu();

    ui::clear_screen(ui::screen().at(ui::cursor_row(), ui::cursor_column()).attribute);
    ui::show_cursor(true);
    ui::text_kit_end();
    // The two exit lines, each after a line break, as the designer has always ended.
    std::printf("\nLumivox 1.00\nLumivox Presentation Designer");
    std::fflush(stdout);
    return 0;
}

} // namespace designer
