// Controls created, linked, placed and deleted on the selected slide.
#include "designer/commands/control_commands.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>

#include "core/control_description.h"
#include "core/numbering.h"
#include "core/presentation.h"
#include "designer/commands/slide_screens.h"
#include "designer/designer_frame.h"
#include "designer/designer_state.h"
#include "designer/help/help_categories.h"
#include "designer/settings_record.h"
#include "designer/widgets/boxes.h"
#include "designer/widgets/pick_list.h"
#include "designer/widgets/selection_lists.h"
#include "platform/bios/keyboard.h"
#include "platform/textui/windows.h"

namespace designer {

namespace {

using core::ControlKind;

constexpr int16_t kLinkCategory = 19;
constexpr int16_t kTimedRuleCategory = 43;
constexpr int16_t kCommandCategory = 46;
constexpr int16_t kDelayCategory = 47;
constexpr int16_t kTooManyControlsCategory = 61;
constexpr size_t kEntrySize = 80;

// The link menu, in its order.
const char* const kLinkItems[] = {
    "Link to Another Slide...",
    "Overlay Another Slide...",
    "Link to Previous Slide...",
    "Link to an External Command...",
    "Link to External Command and Pause...",
    "Link to DOS Shell",
    "Timed Link...",
    "Timed Overlay...",
    "Link to Program Exit",
    nullptr,
};
enum LinkItem {
    kAnotherSlide,
    kOverlaySlide,
    kPreviousSlide,
    kExternalCommand,
    kCommandAndPause,
    kDosShell,
    kTimedLink,
    kTimedOverlay,
    kProgramExit,
};

bool is_timed(const core::Control& c) {
    return core::is_kind(c, ControlKind::TimedJump) || core::is_kind(c, ControlKind::TimedOverlay);
}

void set_kind(core::Control& c, ControlKind kind) {
    c.kind = static_cast<int16_t>(kind);
}

// Every release leaves no text behind, so none is ever released twice.
void release_command(core::Control& c) {
    delete[] c.command;
    c.command = nullptr;
}

// The slide list until a slide is chosen; Esc only shows it again. Ended input ends the wait.
int16_t insist_on_a_slide() {
    char name[kSlideNameSize] = {};
    for (;;) {
        int16_t number = select_slide(name);
        if (number != -1 || platform::bios::input_ended()) return number;
    }
}

// False when the command text could not be stored (after the message).
bool link_command(core::Control& c, ControlKind kind) {
    char entry[kEntrySize] = {};
    if (!ask_text("External Command: ", entry, sizeof entry, kCommandCategory)) return true;
    set_kind(c, kind);
    release_command(c);
    c.command = core::duplicate_text(entry);
    if (!c.command) {
        error_box("Not enough memory for command!", kNoMemoryCategory);
        return false;
    }
    control_position();
    return true;
}

void link_timed(core::Control& c, ControlKind kind) {
    char entry[kEntrySize] = {};
    if (!ask_text("Delay time (seconds): ", entry, sizeof entry, kDelayCategory)) return;
    release_command(c);
    c.delay = delay_ticks(entry);
    set_kind(c, kind);
    c.target = -1;
    c.target = insist_on_a_slide();
    if (kind == ControlKind::TimedJump) control_position();
}

void link_slide(core::Control& c, ControlKind kind) {
    char name[kSlideNameSize] = {};
    int16_t number = select_slide(name);
    if (number > 0) {
        release_command(c);
        set_kind(c, kind);
        c.target = number;
    }
    control_position();
}

} // namespace

int32_t delay_ticks(const std::string& seconds) {
    // Only what a decimal number may hold: sign, digits, fraction, exponent (no hexadecimal,
    // no "inf" or "nan", which the C library would also read).
    size_t i = 0;
    auto digits = [&] {
        size_t start = i;
        while (i < seconds.size() && std::isdigit(static_cast<unsigned char>(seconds[i])))
            ++i;
        return i > start;
    };
    while (i < seconds.size() && std::isspace(static_cast<unsigned char>(seconds[i])))
        ++i;
    size_t start = i;
    if (i < seconds.size() && (seconds[i] == '+' || seconds[i] == '-')) ++i;
    bool whole = digits();
    bool fraction = false;
    if (i < seconds.size() && seconds[i] == '.') {
        ++i;
        fraction = digits();
    }
    if (!whole && !fraction) return 0;
    size_t end = i;
    if (i < seconds.size() && (seconds[i] == 'e' || seconds[i] == 'E')) {
        ++i;
        if (i < seconds.size() && (seconds[i] == '+' || seconds[i] == '-')) ++i;
        if (digits()) end = i;
    }
    double ticks = std::strtod(seconds.substr(start, end - start).c_str(), nullptr) * 18.2;
    // A delay beyond what 32 bits count is held at the largest one.
    constexpr double kMost = std::numeric_limits<int32_t>::max();
    constexpr double kLeast = std::numeric_limits<int32_t>::min();
    if (!(ticks < kMost)) return std::numeric_limits<int32_t>::max();
    if (!(ticks > kLeast)) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(std::trunc(ticks));
}

void control_select() {
    DesignerState& s = state();
    if (!s.selected_slide) return;
    char text[kControlTextSize] = {};
    int16_t number = select_control(*s.selected_slide, text);
    if (number <= 0) return;
    s.selected_control_number = number;
    resolve_selection();
    refresh_status();
}

void control_new() {
    DesignerState& s = state();
    core::Slide* slide = s.selected_slide;
    if (!slide) return;
    // Refused before anything changes: a control past the limit would be saved as a file that
    // no program reads again.
    const int16_t number = core::free_control_number(*slide);
    if (number == 0) {
        error_box("Too many controls: a slide holds at most 32,767.", kTooManyControlsCategory);
        return;
    }
    s.modified = true;
    const int16_t remembered = s.selected_control_number;

    bool timed = false;
    for (const core::Control* c = slide->controls; c && !timed; c = c->next)
        timed = is_timed(*c);
    if (timed) {
        error_box("Slide already has timed control!!", kTimedRuleCategory);
        resolve_selection();
        return;
    }
    auto* control = new (std::nothrow) core::Control;
    if (!control) {
        error_box("Not enough memory for control!", kNoMemoryCategory);
        return;
    }
    control->kind = -1;
    control->number = number;
    control->x1 = control->y1 = 4500;
    control->x2 = control->y2 = 5500;
    control->target = -1;
    control->delay = -1;
    core::Control* last = slide->controls;
    while (last && last->next)
        last = last->next;
    (last ? last->next : slide->controls) = control;
    control->prev = last;
    s.selected_control = control;
    s.selected_control_number = number;

    control_link();
    if (control->kind == -1) {
        control_delete();
        s.selected_control_number = remembered;
        resolve_selection();
    } else if (is_timed(*control) && control->prev) {
        error_box("Slide already has other controls!!", kTimedRuleCategory);
        control_delete();
        s.selected_control_number = remembered;
        resolve_selection();
    } else {
        s.modified = true;
    }
    refresh_status();
}

void control_delete() {
    DesignerState& s = state();
    s.modified = true;
    core::Control* control = s.selected_control;
    if (s.selected_control_number == -1 || !control || !s.selected_slide) return;
    (control->prev ? control->prev->next : s.selected_slide->controls) = control->next;
    if (control->next) control->next->prev = control->prev;
    core::free_control(control);
    s.selected_control = nullptr;
    s.selected_control_number = -1;
    resolve_selection();
    refresh_status();
}

void control_position() {
    DesignerState& s = state();
    if (!s.selected_control || !s.selected_slide) return;
    s.modified = true;
    position_control_area(*s.selected_control, *s.selected_slide, s.current_file.c_str());
    platform::textui::show_cursor(false);
}

void control_link() {
    DesignerState& s = state();
    core::Control* control = s.selected_control;
    if (!control) return;
    push_help_category(kLinkCategory);
    ColourSettings colours = colour_settings();
    int16_t chosen = pick_list(5, 20, 17, 60, 0, attribute(colours.menu_graphics),
                               attribute(colours.normal_text), attribute(colours.highlight),
                               kLinkItems, 0, nullptr);
    pop_help_category();
    if (chosen < 0) return;
    s.modified = true;
    switch (chosen) {
    case kAnotherSlide:
        link_slide(*control, ControlKind::JumpToSlide);
        break;
    case kOverlaySlide:
        link_slide(*control, ControlKind::OverlaySlide);
        break;
    case kPreviousSlide:
        release_command(*control);
        set_kind(*control, ControlKind::JumpToPrevious);
        control->target = -1;
        control_position();
        break;
    case kExternalCommand:
        if (!link_command(*control, ControlKind::ExternalCommand)) return;
        break;
    case kCommandAndPause:
        if (!link_command(*control, ControlKind::ExternalCommandPause)) return;
        break;
    case kDosShell:
        release_command(*control);
        set_kind(*control, ControlKind::DosShell);
        control_position();
        break;
    case kTimedLink:
        link_timed(*control, ControlKind::TimedJump);
        break;
    case kTimedOverlay:
        link_timed(*control, ControlKind::TimedOverlay);
        break;
    case kProgramExit:
        release_command(*control);
        set_kind(*control, ControlKind::ProgramExit);
        control_position();
        break;
    default:
        return;
    }
    s.selected_control_text = state_text(core::describe_control(control, true));
    refresh_status();
}

} // namespace designer
