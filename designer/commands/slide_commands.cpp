// Slides added, deleted and chosen; numbers given once and free again after a delete.
#include "designer/commands/slide_commands.h"

#include <string>

#include "core/help_topics.h"
#include "core/numbering.h"
#include "core/path_utils.h"
#include "core/presentation.h"
#include "designer/commands/slide_screens.h"
#include "designer/designer_frame.h"
#include "designer/designer_state.h"
#include "designer/listed_slides.h"
#include "designer/undo_history.h"
#include "designer/widgets/boxes.h"
#include "designer/widgets/file_chooser.h"
#include "designer/widgets/selection_lists.h"
#include "platform/dos/directory_search.h"
#include "platform/dos/dos_paths.h"
#include "platform/textui/error_window.h"

namespace designer {

namespace {

using core::help_number;
using core::HelpTopic;

// What a slide's name may hold when it is stored: the chooser's 78 characters.
constexpr size_t kStoredNameLimit = 78;

// The presentation's folder as an absolute host path ending in a separator, as the chooser
// names what it lists (a drive, a backslash or a case variant in the name resolved).
std::string presentation_folder() {
    std::string home = core::dir_of(state().current_file);
    if (!home.empty()) {
        home = platform::dos::host_path(home);
        if (home.back() != '/') home += '/';
    }
    if (home.empty() || home[0] != '/') {
        std::string here = platform::dos::current_directory();
        if (here.empty() || here.back() != '/') here += '/';
        home = here + home;
    }
    return home;
}

// A slide in the presentation's own folder is stored by its base name, and one below it by its
// path from there with DOS separators (SLIDES\TITLE), so that the show's folder can move whole
// with its slides; others keep their path.
std::string stored_slide_name(const std::string& chosen) {
    std::string name = core::strip_extension(chosen);
    const std::string home = presentation_folder();
    if (name.compare(0, home.size(), home) != 0) return name;
    std::string below = name.substr(home.size());
    for (char& c : below)
        if (c == '/') c = '\\';
    return below;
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
    return core::free_slide_number(p);
}

void slide_select() {
    note_selection_only();
    char name[kSlideNameSize] = {};
    int16_t number = select_slide(listed_slides(), name);
    if (number <= 0) return;
    DesignerState& s = state();
    s.selected_control_number = -1;
    s.selected_slide_number = number;
    resolve_selection();
    refresh_status();
}

void slide_new() {
    // Refused before the chooser and before the selection changes: a slide past the limit would
    // be saved as a file that no program reads again.
    ListedSlides& list = listed_slides();
    const int16_t number = core::free_number(list.numbers, static_cast<int>(list.slides.size()));
    if (number == 0) {
        error_box("Too many slides: a presentation holds at most 32,767.",
                  help_number(HelpTopic::TooManySlides));
        return;
    }
    DesignerState& s = state();
    s.selected_control_number = -1;
    s.selected_control_text = "<None>";
    s.selected_control = nullptr;
    s.modified = true;
    char chosen[kChosenPathSize] = {};
    if (!select_file("*.SLD", chosen, sizeof chosen)) return;
    std::string name = stored_slide_name(chosen);
    // The limit is the stored name's, not the chosen file's: a slide deep below the
    // presentation is stored by its short path from there.
    if (name.size() > kStoredNameLimit) {
        platform::textui::kit_error_window("Path too long (" + std::to_string(kStoredNameLimit) +
                                           " characters at most).");
        return;
    }

    auto* slide = new (std::nothrow) core::Slide;
    char* file_name = slide ? core::duplicate_text(state_text(name).c_str()) : nullptr;
    if (!slide || !file_name) {
        delete slide;
        error_box("Not enough memory for slide!", help_number(HelpTopic::NotEnoughMemory));
        return;
    }
    slide->number = number;
    slide->file_name = file_name;
    slide->data_offset = -1;
    core::Slide* last = list.slides.empty() ? nullptr : list.slides.back();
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
    list.append(slide);
    note_slide_added(*slide);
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
    int16_t number = select_slide(listed_slides(), name);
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
