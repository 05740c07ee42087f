// Controls created, linked, placed and deleted on the selected slide.
#include "designer/commands/control_commands.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>

#include "core/control_description.h"
#include "core/help_topics.h"
#include "core/numbering.h"
#include "core/presentation.h"
#include "designer/commands/slide_screens.h"
#include "designer/designer_frame.h"
#include "designer/designer_state.h"
#include "designer/help/help_categories.h"
#include "designer/listed_slides.h"
#include "designer/settings_record.h"
#include "designer/undo_history.h"
#include "designer/widgets/boxes.h"
#include "designer/widgets/pick_list.h"
#include "designer/widgets/selection_lists.h"
#include "platform/bios/keyboard.h"
#include "platform/textui/windows.h"

namespace designer {

namespace {

using core::ControlKind;
using core::help_number;
using core::HelpTopic;

constexpr size_t kEntrySize = 80;

// control_new asks this twice: about the controls already on the slide, and about the new one once
// it is linked.
bool is_timed(const core::Control& c) {
    return core::is_kind(c, ControlKind::TimedJump) || core::is_kind(c, ControlKind::TimedOverlay);
}

// The kind is kept as a plain int16_t rather than the enum because it must also hold -1, the mark
// control_new gives a control that has no link yet.
void set_kind(core::Control& c, ControlKind kind) {
    c.kind = static_cast<int16_t>(kind);
}

// Every release leaves no text behind, so none is ever released twice.
void release_command(core::Control& c) {
    // Deleting a null pointer does nothing, so a control that never had a command can pass through
    // here too.
    delete[] c.command;
    c.command = nullptr;
}

// The slide list until a slide is chosen; Esc only shows it again. Ended input ends the wait.
int16_t insist_on_a_slide() {
    char name[kSlideNameSize] = {};
    for (;;) {
        int16_t number = select_slide(listed_slides(), name);
        // Any answer but -1 is taken. When the input has ended, -1 itself is returned and becomes
        // the control's target, since asking again could go on forever.
        if (number != -1 || platform::bios::input_ended()) return number;
    }
}

// False when the command text could not be stored (after the message).
bool link_command(core::Control& c, ControlKind kind) {
    // Leaving the prompt returns before anything is touched: an existing control keeps its old
    // link, and a new one keeps kind -1, by which control_new knows to remove it.
    char entry[kEntrySize] = {};
    if (!ask_text("External Command: ", entry, sizeof entry,
                  help_number(HelpTopic::ExternalCommand)))
        return true;
    set_kind(c, kind);
    // The old text goes before the pointer is overwritten; the other order would lose the only
    // reference to it here.
    release_command(c);
    c.command = core::duplicate_text(entry);
    if (!c.command) {
        error_box("Not enough memory for command!", help_number(HelpTopic::NotEnoughMemory));
        return false;
    }
    // This works on the state's selected control, not on c. The two are the same because
    // control_link passes the selected control to the step.
    control_position();
    return true;
}

bool link_timed(core::Control& c, ControlKind kind) {
    char entry[kEntrySize] = {};
    if (!ask_text("Delay time (seconds): ", entry, sizeof entry, help_number(HelpTopic::DelayTime)))
        return true;
    // From here on the old link is given up: the delay prompt was the last place to back out, as
    // the slide list that follows insists on an answer.
    release_command(c);
    c.delay = delay_ticks(entry);
    set_kind(c, kind);
    c.target = -1;
    c.target = insist_on_a_slide();
    if (kind == ControlKind::TimedJump) control_position();
    return true;
}

bool link_slide(core::Control& c, ControlKind kind) {
    char name[kSlideNameSize] = {};
    int16_t number = select_slide(listed_slides(), name);
    // The old command and kind are dropped only once a slide is chosen, so leaving the list keeps
    // the former link whole.
    if (number > 0) {
        release_command(c);
        set_kind(c, kind);
        c.target = number;
    }
    control_position();
    return true;
}

// A link that names no slide: back to the one shown before.
bool link_previous(core::Control& c, ControlKind kind) {
    release_command(c);
    set_kind(c, kind);
    // slide_delete compares targets without looking at the kind, so an old number left here would
    // make it ask about a jump that is no longer there.
    c.target = -1;
    control_position();
    return true;
}

// A link that needs nothing more than its kind.
bool link_plain(core::Control& c, ControlKind kind) {
    release_command(c);
    set_kind(c, kind);
    control_position();
    return true;
}

// One choice of the link menu: its text, the kind it gives the control and the step that asks
// for the rest; a step returns false when the control is to be left undescribed.
struct LinkChoice {
    const char* text = "";
    ControlKind kind = ControlKind::JumpToSlide;
    bool (*link)(core::Control&, ControlKind) = nullptr;
};

// The link menu, in its order.
// clang-format off
const LinkChoice kLinkChoices[] = {
    {.text = "Link to Another Slide...",              .kind = ControlKind::JumpToSlide,          .link = link_slide},
    {.text = "Overlay Another Slide...",              .kind = ControlKind::OverlaySlide,         .link = link_slide},
    {.text = "Link to Previous Slide...",             .kind = ControlKind::JumpToPrevious,       .link = link_previous},
    {.text = "Link to an External Command...",        .kind = ControlKind::ExternalCommand,      .link = link_command},
    {.text = "Link to External Command and Pause...", .kind = ControlKind::ExternalCommandPause, .link = link_command},
    {.text = "Link to DOS Shell",                     .kind = ControlKind::DosShell,             .link = link_plain},
    {.text = "Timed Link...",                         .kind = ControlKind::TimedJump,            .link = link_timed},
    {.text = "Timed Overlay...",                      .kind = ControlKind::TimedOverlay,         .link = link_timed},
    {.text = "Link to Program Exit",                  .kind = ControlKind::ProgramExit,          .link = link_plain},
};
// clang-format on
constexpr size_t kLinkChoiceCount = sizeof kLinkChoices / sizeof kLinkChoices[0];

} // namespace

// Finds the longest decimal number at the start of the text and hands just that piece to strtod.
// "2.5 s" gives 2.5 * 18.2 = 45.5, so 45 ticks.
int32_t delay_ticks(const std::string& seconds) {
    // Only what a decimal number may hold: sign, digits, fraction, exponent (no hexadecimal,
    // no "inf" or "nan", which the C library would also read).
    size_t i = 0;
    // Moves i past a run of digits and tells whether there was at least one. The cast matters:
    // isdigit is undefined for a negative char.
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
    // One digit on either side of the point is enough: "5." and ".5" are numbers, while "", "+"
    // and "." give 0.
    if (!whole && !fraction) return 0;
    // The end is fixed before the exponent is tried and moves only if the exponent has digits.
    // "2e+" is therefore read as "2": 36.4, so 36 ticks.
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
    // Both limits are tested before the cast, because converting a double outside the range of
    // int32_t is undefined. "1e9" gives 18,200,000,000 and is held at 2,147,483,647; an exponent
    // too large for a double arrives as infinity and ends here too.
    if (!(ticks < kMost)) return std::numeric_limits<int32_t>::max();
    if (!(ticks > kLeast)) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(std::trunc(ticks));
}

void control_select() {
    note_selection_only();
    DesignerState& s = state();
    if (!s.selected_slide) return;
    char text[kControlTextSize] = {};
    int16_t number = select_control(listed_slides(), *s.selected_slide, text);
    // Zero or less means no control was chosen, and the present selection stays.
    if (number <= 0) return;
    s.selected_control_number = number;
    resolve_selection();
    refresh_status();
}

// The new control is put in the slide's list and selected before it is linked, because
// control_link and control_position find their control through the state. If the link fails to
// hold, control_delete takes it out again the same way.
void control_new() {
    DesignerState& s = state();
    core::Slide* slide = s.selected_slide;
    if (!slide) return;
    // Refused before anything changes: a control past the limit would be saved as a file that
    // no program reads again.
    const int16_t number = core::free_control_number(*slide);
    if (number == 0) {
        error_box("Too many controls: a slide holds at most 32,767.",
                  help_number(HelpTopic::TooManyControls));
        return;
    }
    s.modified = true;
    // Kept because control_delete resets the selected number to -1; the removal paths below put
    // this one back.
    const int16_t remembered = s.selected_control_number;

    bool timed = false;
    // A timed control must be alone on its slide, so one found here refuses any further control.
    for (const core::Control* c = slide->controls; c && !timed; c = c->next)
        timed = is_timed(*c);
    if (timed) {
        error_box("Slide already has timed control!!", help_number(HelpTopic::OneTimedControl));
        resolve_selection();
        return;
    }
    auto* control = new (std::nothrow) core::Control;
    if (!control) {
        error_box("Not enough memory for control!", help_number(HelpTopic::NotEnoughMemory));
        return;
    }
    // Stays -1 unless a link step sets a kind, which is how an abandoned link is recognised below.
    control->kind = -1;
    control->number = number;
    control->x1 = control->y1 = 4500;
    control->x2 = control->y2 = 5500;
    control->target = -1;
    control->delay = -1;
    // The control is appended at the tail. On an empty slide, last is null, so the control becomes
    // the head with no prev.
    core::Control* last = slide->controls;
    while (last && last->next)
        last = last->next;
    (last ? last->next : slide->controls) = control;
    control->prev = last;
    s.selected_control = control;
    s.selected_control_number = number;

    control_link();
    if (control->kind == -1) {
        // This frees the control, so the pointer must not be used afterwards. The remembered
        // number is restored after the call, then resolved again.
        control_delete();
        s.selected_control_number = remembered;
        resolve_selection();
    } else if (is_timed(*control) && control->prev) {
        // Since the control was appended last, having a prev means the slide already held others.
        error_box("Slide already has other controls!!", help_number(HelpTopic::OneTimedControl));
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
    // The neighbours are joined while control's own links can still be read; it is freed after
    // that.
    if (control->next) control->next->prev = control->prev;
    core::free_control(control);
    // Cleared before resolve_selection and refresh_status run, so that the state no longer points
    // at freed memory.
    s.selected_control = nullptr;
    s.selected_control_number = -1;
    resolve_selection();
    refresh_status();
}

void control_position() {
    DesignerState& s = state();
    if (!s.selected_control || !s.selected_slide) return;
    if (position_control_area(s.presentation, *s.selected_control, *s.selected_slide,
                              s.current_file.c_str()))
        s.modified = true;
    platform::textui::show_cursor(false);
}

void control_link() {
    DesignerState& s = state();
    core::Control* control = s.selected_control;
    if (!control) return;
    // Popped right after the menu closes and before any later return, so pushes and pops stay
    // balanced.
    push_help_category(help_number(HelpTopic::LinkControl));
    ColourSettings colours = colour_settings();
    // One entry more than there are choices: the loop fills the first kLinkChoiceCount, and the
    // last stays null.
    const char* names[kLinkChoiceCount + 1] = {};
    for (size_t i = 0; i < kLinkChoiceCount; ++i)
        names[i] = kLinkChoices[i].text;
    int16_t chosen =
        pick_list(5, 20, 17, 60, 0, attribute(colours.menu_graphics),
                  attribute(colours.normal_text), attribute(colours.highlight), names, 0, nullptr);
    pop_help_category();
    if (chosen < 0) return;
    s.modified = true;
    if (static_cast<size_t>(chosen) >= kLinkChoiceCount) return;
    // The menu's answer is used directly as an index, so names must be filled in the order of
    // kLinkChoices.
    const LinkChoice& choice = kLinkChoices[chosen];
    if (!choice.link(*control, choice.kind)) return;
    // Made anew because the step may have changed the kind, target, delay or command the text is
    // built from.
    s.selected_control_text = state_text(core::describe_control(s.presentation, control, true));
    refresh_status();
}

} // namespace designer
