// The editing state and the selection looked up from its numbers.
#include "designer/designer_state.h"

#include "core/control_description.h"
#include "core/path_utils.h"

namespace designer {

namespace {
constexpr size_t kTextLimit = 119;
constexpr const char* kNone = "<None>";
} // namespace

DesignerState& state() {
    static DesignerState s;
    return s;
}

// A text of 119 characters or fewer comes back whole, the empty one included.
std::string state_text(const std::string& text) {
    return text.substr(0, kTextLimit);
}

// The numbers, pointers and texts are cleared together, so that none still names a freed slide.
// The flags rebuild_menus and settings_unsaved and the status window's handle keep their values.
void reset_state() {
    DesignerState& s = state();
    s.modified = false;
    core::free_presentation(s.presentation);
    core::close_presentation_file(s.presentation);
    s.presentation.first_slide = -1;
    s.presentation.compiled = false;
    s.current_file = s.selected_slide_text = s.selected_control_text = s.first_slide_text = kNone;
    s.selected_slide_number = s.selected_control_number = -1;
    s.selected_slide = nullptr;
    s.selected_control = nullptr;
    s.slide_count = 0;
}

// The pointers are good only as long as the slide list stands, so this has to run again after the
// list or a number changes. A number that matches nothing is kept; only its pointer and text are
// cleared.
void resolve_selection() {
    DesignerState& s = state();
    s.selected_slide_text = s.selected_control_text = kNone;
    // Never a pointer to a slide or control that is gone.
    s.selected_slide = nullptr;
    s.selected_control = nullptr;
    core::Slide* found = nullptr;
    if (s.selected_slide_number > 0)
        for (core::Slide* slide = s.presentation.slides; slide; slide = slide->next)
            if (slide->number == s.selected_slide_number) {
                found = slide;
                break;
            }
    // Control numbers are looked up within the selected slide, so without a slide the control
    // stays unselected too.
    if (!found) return;
    s.selected_slide = found;
    s.selected_slide_text =
        state_text(core::strip_extension(found->file_name ? found->file_name : ""));
    if (s.selected_control_number <= 0) return;
    for (core::Control* c = found->controls; c; c = c->next)
        if (c->number == s.selected_control_number) {
            s.selected_control = c;
            s.selected_control_text = state_text(core::describe_control(s.presentation, c, true));
            return;
        }
}

} // namespace designer
