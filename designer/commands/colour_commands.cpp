// The colour menu between " Current Colors " and " Color Choices ", and the record's store.
#include "designer/commands/colour_commands.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/control_description.h"
#include "core/executable_patch.h"
#include "core/help_topics.h"
#include "core/path_utils.h"
#include "designer/designer_frame.h"
#include "designer/designer_state.h"
#include "designer/help/help_categories.h"
#include "designer/settings_file.h"
#include "designer/settings_record.h"
#include "designer/widgets/boxes.h"
#include "designer/widgets/pick_list.h"
#include "platform/dos/host_files.h"
#include "platform/dos/own_executable.h"
#include "platform/textui/error_window.h"
#include "platform/textui/menu.h"
#include "platform/textui/windows.h"

namespace designer {

namespace {

using core::help_number;
using core::HelpTopic;

namespace ui = platform::textui;

constexpr const char* kCannotChange = "Ooops... Couldn't change EXE file.";

struct NamedColour {
    const char* name;
    uint8_t value;
};
const NamedColour kColours[16] = {
    {"Black", 0},     {"Red", 12},      {"Yellow", 14},      {"Green", 10},
    {"Cyan", 11},     {"Blue", 9},      {"Magenta", 13},     {"White", 15},
    {"Dark Gray", 8}, {"Dark Red", 4},  {"Dark Brown", 6},   {"Dark Green", 2},
    {"Dark Cyan", 3}, {"Dark Blue", 1}, {"Dark Magenta", 5}, {"Light Gray", 7},
};

// The list position of a colour value (its low four bits).
int position_of(unsigned value) {
    for (int i = 0; i < 16; ++i)
        if (kColours[i].value == (value & 0x0F)) return i;
    return 0;
}

struct MenuState {
    int choices = -1; // " Color Choices "
    int current = -1; // " Current Colors "
    bool changed = false;
};
MenuState g;

int choose_colour(int position) {
    ColourSettings c = colour_settings();
    const char* names[17];
    for (int i = 0; i < 16; ++i)
        names[i] = kColours[i].name;
    names[16] = nullptr;
    int16_t chosen =
        pick_list(3, 0, 20, 26, 0, attribute(c.menu_graphics), attribute(c.normal_text),
                  attribute(c.highlight), names, static_cast<int16_t>(position), nullptr);
    if (chosen < 0) return position;
    g.changed = true;
    return chosen;
}

void show_current_colours() {
    ColourSettings c = colour_settings();
    if (g.current < 0 || !ui::activate_window(g.current)) {
        g.current = ui::open_window(3, 0, 21, 26, ui::Border::Single, attribute(c.menu_graphics),
                                    attribute(c.normal_text));
        if (g.current < 0) return;
        ui::window_title(" Current Colors ", attribute(c.bold_text));
    }
    ui::window_clear();
    const unsigned shown[7] = {c.normal_text, c.bold_text,         c.menu_graphics,
                               c.error_text,  c.highlight & 0x0Fu, (c.highlight >> 4) & 0x0Fu,
                               c.unselectable};
    for (int row = 0; row < 7; ++row) {
        const unsigned value = shown[row] & 0xFF;
        ui::window_right(row, 24, kColours[position_of(value)].name,
                         static_cast<uint8_t>(row == 5 ? value & 0x0F : value));
    }
}

// One setting changed through the choice list; the others kept.
void choose_setting(uint16_t ColourSettings::*setting) {
    ColourSettings c = colour_settings();
    c.*setting = kColours[choose_colour(position_of(c.*setting))].value;
    set_colour_settings(c);
    show_current_colours();
}

void choose_normal() {
    choose_setting(&ColourSettings::normal_text);
}
void choose_bold() {
    choose_setting(&ColourSettings::bold_text);
}
void choose_graphics() {
    choose_setting(&ColourSettings::menu_graphics);
}
void choose_error() {
    choose_setting(&ColourSettings::error_text);
}
void choose_unselectable() {
    choose_setting(&ColourSettings::unselectable);
}
void choose_highlight_foreground() {
    ColourSettings c = colour_settings();
    int chosen = choose_colour(position_of(c.highlight & 0x0F));
    c.highlight = static_cast<uint16_t>((c.highlight & 0xF0) | kColours[chosen].value);
    set_colour_settings(c);
    show_current_colours();
}
void choose_highlight_background() {
    ColourSettings c = colour_settings();
    int chosen = choose_colour(position_of((c.highlight >> 4) & 0x0F));
    c.highlight = static_cast<uint16_t>(kColours[chosen].value << 4 | (c.highlight & 0x0F));
    set_colour_settings(c);
    show_current_colours();
}

// The colour at a list position given to the setting of a row of the colour menu, as the
// choice list would give it.
void set_by_row(int row, int position) {
    ColourSettings c = colour_settings();
    const uint16_t value = kColours[position].value;
    switch (row) {
    case 0:
        c.normal_text = value;
        break;
    case 1:
        c.bold_text = value;
        break;
    case 2:
        c.menu_graphics = value;
        break;
    case 3:
        c.error_text = value;
        break;
    case 4:
        c.highlight = static_cast<uint16_t>((c.highlight & 0xF0) | value);
        break;
    case 5:
        c.highlight = static_cast<uint16_t>(value << 4 | (c.highlight & 0x0F));
        break;
    case 6:
        c.unselectable = value;
        break;
    default:
        return;
    }
    set_colour_settings(c);
    g.changed = true;
    show_current_colours();
}

// A click on a colour of " Color Choices " chooses it for the setting under the bar; the menu
// is built again in the new colours, except after the error colour, which it does not show.
bool clicked_a_choice(int row_under_bar, int row, int column) {
    constexpr int kFirstRow = 4, kFirstColumn = 52, kLastColumn = 78;
    const int position = row - kFirstRow;
    if (position < 0 || position >= 16 || column < kFirstColumn || column > kLastColumn)
        return false;
    set_by_row(row_under_bar, position);
    return row_under_bar != 3;
}

void open_choices() {
    ColourSettings c = colour_settings();
    g.choices = ui::open_window(3, 51, 21, 79, ui::Border::Single, attribute(c.menu_graphics),
                                attribute(c.normal_text));
    if (g.choices < 0) return;
    ui::window_title(" Color Choices ", attribute(c.bold_text));
    for (int i = 0; i < 16; ++i) {
        ui::window_goto(i, 1);
        ui::window_write(kColours[i].name, attribute(c.normal_text));
        ui::window_goto(i, 16);
        ui::window_write(std::string(5, '\xC4'), kColours[i].value);
    }
}

ui::MenuTree colour_menu_tree() {
    ColourSettings c = colour_settings();
    ui::MenuTree tree;
    tree.top = 3;
    tree.left = 27;
    tree.bottom = 21;
    tree.right = 50;
    tree.border = ui::Border::Single;
    tree.title = " Color Menu ";
    tree.bottom_text = " ESC to Params ";
    tree.bottom_column = 4;
    tree.title_width = 22;
    tree.vertical = true;
    tree.clicked_elsewhere = clicked_a_choice;
    tree.colours = menu_colours(c);
    tree.help = set_help_category;
    // One title of the column: its text and quick letter, its page of help, what it runs.
    struct Entry {
        const char* text = "";
        char letter = 0;
        HelpTopic help = HelpTopic::None;
        ui::MenuRoutine command = nullptr;
    };
    using enum HelpTopic;
    // clang-format off
    const Entry entries[7] = {
        {.text = "Normal Text Color",    .letter = 'N', .help = NormalTextColour,    .command = choose_normal},
        {.text = "Bold Text Color",      .letter = 'B', .help = BoldTextColour,      .command = choose_bold},
        {.text = "Menu Graphics Color",  .letter = 'G', .help = MenuGraphicsColour,  .command = choose_graphics},
        {.text = "Error Text Color",     .letter = 'E', .help = ErrorTextColour,     .command = choose_error},
        {.text = "Highlight Foreground", .letter = 'F', .help = HighlightForeground, .command = choose_highlight_foreground},
        {.text = "Highlight Background", .letter = 'H', .help = HighlightBackground, .command = choose_highlight_background},
        {.text = "Unselectable Color",   .letter = 'U', .help = UnselectableColour,  .command = choose_unselectable},
    };
    // clang-format on
    for (int row = 0; row < 7; ++row) {
        ui::BarTitle t;
        t.item.text = entries[row].text;
        t.item.quick = entries[row].letter;
        t.item.id = row + 1;
        t.item.help = help_number(entries[row].help);
        t.item.row = row;
        t.item.command = entries[row].command;
        // The error colour is not in the menu: the menu need not be drawn again after it.
        t.item.returns_after = entries[row].command != choose_error;
        tree.titles.push_back(t);
    }
    return tree;
}

// Stores the record, or says it could not and why. Only a program file the user may not change
// (one installed for every user) sends the colours into the user's own configuration, which
// each start reads; any other failure (a full disk, a failing disk) is said, and the colours
// stay for this run.
bool store_or_say() {
    StoreFailure failure;
    if (store_settings(failure)) return true;
    const std::string program =
        core::shorten_path(platform::dos::own_executable_path().c_str(), 40) + std::string(": ") +
        failure.reason;
    if (failure.not_the_users) {
        std::string settings_failure;
        const std::string settings = core::shorten_path(user_settings_path().c_str(), 60);
        if (save_user_settings(settings_failure)) {
            notice_box(
                ("The program file cannot be changed: " + program + "\nColors saved in " + settings)
                    .c_str());
            return true;
        }
        error_box((std::string(kCannotChange) + "\n" + program + "\nNor the settings file " +
                   settings + ": " + settings_failure)
                      .c_str(),
                  help_number(HelpTopic::SaveSettings));
        return false;
    }
    error_box(
        (std::string(kCannotChange) + "\n" + program + "\nThe colors stay for this run.").c_str(),
        help_number(HelpTopic::SaveSettings));
    return false;
}

} // namespace

bool colour_menu() {
    g.changed = false;
    open_choices();
    for (;;) {
        ui::MenuTree tree = colour_menu_tree();
        show_current_colours();
        if (ui::run_menu(tree) < 0) break;
    }
    for (int* handle : {&g.current, &g.choices})
        if (*handle >= 0 && ui::activate_window(*handle)) ui::close_window();
    g.current = g.choices = -1;
    return g.changed;
}

bool store_settings(StoreFailure& failure) {
    const std::string self = platform::dos::own_executable_path();
    if (!platform::dos::may_write(self) || !platform::dos::may_write(core::dir_of(self))) {
        failure = {platform::dos::last_failure(), true};
        return false;
    }
    const char* marker = reinterpret_cast<const char*>(settings_record());
    int32_t position = settings_marker_position();
    // The first save finds the marker; the record then carries its position into the file, so
    // that later saves go straight to it (and check it is still there).
    if (position == 0) {
        FILE* f = std::fopen(self.c_str(), "rb");
        if (!f) {
            failure = {platform::dos::last_failure(), false};
            return false;
        }
        bool found = core::find_marker(f, marker, position);
        std::fclose(f);
        if (!found) {
            failure = {"its colour record is not in it", false};
            return false;
        }
        set_settings_marker_position(position);
    }
    const int16_t result = core::patch_executable(self.c_str(), marker, 0, settings_record(),
                                                  kSettingsRecordSize, position);
    if (result == 0) return true;
    failure = {result == 3 ? "its colour record is not in it" : platform::dos::last_failure(),
               false};
    return false;
}

void adjust_colours() {
    DesignerState& s = state();
    if (colour_menu()) {
        if (ask_yes_no("Make changes permanent [Y/N]?", help_number(HelpTopic::SaveSettings))) {
            if (store_or_say()) s.settings_unsaved = false;
        } else {
            s.settings_unsaved = true;
        }
    }
    update_availability();
    s.rebuild_menus = true;
}

void save_settings() {
    DesignerState& s = state();
    if (ask_yes_no("Save save current settings as defaults[Y/N]?",
                   help_number(HelpTopic::SaveSettings)) &&
        store_or_say())
        s.settings_unsaved = false;
    update_availability();
}

} // namespace designer
