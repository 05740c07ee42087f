// Slides added, deleted and chosen; numbers given once and free again after a delete.
#include "designer/commands/slide_commands.h"

#include <string>

#include "core/help_topics.h"
#include "core/path_utils.h"
#include "core/presentation.h"
#include "designer/commands/slide_screens.h"
#include "designer/designer_frame.h"
#include "designer/designer_state.h"
#include "designer/widgets/boxes.h"
#include "designer/widgets/file_chooser.h"
#include "designer/widgets/selection_lists.h"
#include "platform/dos/directory_search.h"

namespace designer {

namespace {

using core::help_number;
using core::HelpTopic;

// A slide in the presentation's own folder is stored by its base name, so that the show and its
// slides can move together; others keep their path.
std::string stored_slide_name(const std::string& chosen) {
    std::string name = core::strip_extension(chosen);
    std::string home = core::dir_of(state().current_file);
    if (home.empty()) {
        home = platform::dos::current_directory();
        if (home.empty() || home.back() != '/') home += '/';
    }
    return core::dir_of(name) == home ? core::base_name_of(name) : name;
}

bool targeted_from_other_slides(const core::Presentation& p, const core::Slide& slide) {
    for (const core::Slide* s = p.slides; s; s = s->next)
        if (s != &slide)
            for (const core::Control* c = s->controls; c; c = c->next)
                if (c->target == slide.number) return true;
    return false;
}

} // namespace

int16_t free_slide_number(const core::Presentation& p) {
    int16_t candidate = 1;
    for (const core::Slide* s = p.slides; s;) {
        if (s->number == candidate) {
            ++candidate;
            s = p.slides;
        } else {
            s = s->next;
        }
    }
    return candidate;
}

void slide_select() {
    char name[kSlideNameSize] = {};
    int16_t number = select_slide(state().presentation, name);
    if (number <= 0) return;
    DesignerState& s = state();
    s.selected_control_number = -1;
    s.selected_slide_number = number;
    resolve_selection();
    refresh_status();
}

void slide_new() {
    DesignerState& s = state();
    s.selected_control_number = -1;
    s.selected_control_text = "<None>";
    s.selected_control = nullptr;
    s.modified = true;
    char chosen[80] = {};
    if (!select_file("*.SLD", chosen, sizeof chosen - 1)) return;
    std::string name = stored_slide_name(chosen);

    auto* slide = new (std::nothrow) core::Slide;
    char* file_name = slide ? core::duplicate_text(state_text(name).c_str()) : nullptr;
    if (!slide || !file_name) {
        delete slide;
        error_box("Not enough memory for slide!", help_number(HelpTopic::NotEnoughMemory));
        return;
    }
    slide->number = free_slide_number(s.presentation);
    slide->file_name = file_name;
    slide->data_offset = -1;
    core::Slide* last = s.presentation.slides;
    while (last && last->next)
        last = last->next;
    if (last) {
        last->next = slide;
        slide->prev = last;
    } else {
        s.presentation.slides = slide;
    }
    s.selected_slide_text = file_name;
    s.selected_slide_number = slide->number;
    s.selected_slide = slide;
    ++s.slide_count;
    refresh_status();
}

void slide_delete() {
    DesignerState& s = state();
    core::Slide* slide = s.selected_slide;
    if (s.selected_slide_number == -1 || !slide) return;
    if (targeted_from_other_slides(s.presentation, *slide) &&
        !ask_yes_no("Slide is jumped to.  Delete anyway [Y/N]?",
                    help_number(HelpTopic::SlideIsJumpedTo)))
        return;
    (slide->prev ? slide->prev->next : s.presentation.slides) = slide->next;
    if (slide->next) slide->next->prev = slide->prev;
    core::free_slide(slide);
    s.selected_slide = nullptr;
    s.selected_control = nullptr;
    s.selected_slide_number = s.selected_control_number = -1;
    --s.slide_count;
    s.modified = true;
    resolve_selection();
    refresh_status();
}

void slide_first() {
    char name[kSlideNameSize] = {};
    int16_t number = select_slide(state().presentation, name);
    if (number == -1) return;
    DesignerState& s = state();
    s.presentation.first_slide = number;
    if (number == 0) return;
    s.modified = true;
    s.first_slide_text = state_text(core::strip_extension(name));
    refresh_status();
}

void slide_view() {
    const DesignerState& s = state();
    if (s.selected_slide) view_slide(s.presentation, *s.selected_slide, s.current_file.c_str());
}

} // namespace designer
