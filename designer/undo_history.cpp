// Each state of the presentation kept whole, as values: the states are small, and a whole copy
// cannot get out of step with the commands that change them.
#include "designer/undo_history.h"

#include <optional>
#include <vector>

#include "core/presentation.h"
#include "designer/designer_state.h"

namespace designer {

namespace {

struct ControlState {
    int16_t kind, number, x1, y1, x2, y2, target;
    std::optional<std::string> command;
    int32_t delay;
    bool operator==(const ControlState&) const = default;
};

struct SlideState {
    int16_t number;
    std::optional<std::string> file_name;
    int32_t data_offset;
    std::vector<ControlState> controls;
    bool operator==(const SlideState&) const = default;
};

struct PresentationState {
    std::vector<SlideState> slides;
    int16_t first_slide;
    bool operator==(const PresentationState&) const = default;
};

struct Step {
    PresentationState presentation;
    int16_t selected_slide, selected_control;
    std::string first_slide_text;
    std::string change; // what led from the step before to this one
};

std::vector<Step> g_steps;
size_t g_at = 0;
// The step that is the file on disk; none when no step is.
std::optional<size_t> g_saved;

std::optional<std::string> text(const char* t) {
    return t ? std::optional<std::string>(t) : std::nullopt;
}

PresentationState capture() {
    PresentationState p;
    const core::Presentation& from = state().presentation;
    p.first_slide = from.first_slide;
    for (const core::Slide* s = from.slides; s; s = s->next) {
        SlideState slide{s->number, text(s->file_name), s->data_offset, {}};
        for (const core::Control* c = s->controls; c; c = c->next)
            slide.controls.push_back({c->kind, c->number, c->x1, c->y1, c->x2, c->y2, c->target,
                                      text(c->command), c->delay});
        p.slides.push_back(std::move(slide));
    }
    return p;
}

Step current_step(std::string change = "") {
    const DesignerState& s = state();
    return {capture(), s.selected_slide_number, s.selected_control_number, s.first_slide_text,
            std::move(change)};
}

char* heap_text(const std::optional<std::string>& t) {
    return t ? core::duplicate_text(t->c_str()) : nullptr;
}

void put_back(const Step& step) {
    core::Presentation& p = state().presentation;
    core::free_presentation(p);
    p.first_slide = step.presentation.first_slide;
    core::ListBuilder lists(p);
    DesignerState& s = state();
    s.slide_count = 0;
    for (const SlideState& from : step.presentation.slides) {
        auto* slide = new core::Slide;
        slide->number = from.number;
        slide->file_name = heap_text(from.file_name);
        slide->data_offset = from.data_offset;
        lists.add_slide(slide);
        ++s.slide_count;
        for (const ControlState& c : from.controls) {
            auto* control = new core::Control;
            control->kind = c.kind;
            control->number = c.number;
            control->x1 = c.x1;
            control->y1 = c.y1;
            control->x2 = c.x2;
            control->y2 = c.y2;
            control->target = c.target;
            control->command = heap_text(c.command);
            control->delay = c.delay;
            lists.add_control(control);
        }
    }
    s.first_slide_text = step.first_slide_text;
    s.selected_slide_number = step.selected_slide;
    s.selected_control_number = step.selected_control;
    resolve_selection();
}

const SlideState* find_slide(const PresentationState& p, int16_t number) {
    for (const SlideState& s : p.slides)
        if (s.number == number) return &s;
    return nullptr;
}

const ControlState* find_control(const SlideState& s, int16_t number) {
    for (const ControlState& c : s.controls)
        if (c.number == number) return &c;
    return nullptr;
}

std::string on_slide(const char* what, int16_t control, int16_t slide) {
    return std::string(what) + " control " + std::to_string(control) + " on slide " +
           std::to_string(slide);
}

// The change from one state to the next, as the user did it.
std::string describe(const PresentationState& before, const PresentationState& after) {
    for (const SlideState& s : before.slides)
        if (!find_slide(after, s.number)) return "delete slide " + std::to_string(s.number);
    for (const SlideState& s : after.slides)
        if (!find_slide(before, s.number)) return "add slide " + std::to_string(s.number);
    for (const SlideState& s : after.slides) {
        const SlideState& old = *find_slide(before, s.number);
        if (s == old) continue;
        for (const ControlState& c : old.controls)
            if (!find_control(s, c.number)) return on_slide("delete", c.number, s.number);
        for (const ControlState& c : s.controls) {
            const ControlState* was = find_control(old, c.number);
            if (!was) return on_slide("add", c.number, s.number);
            if (c.kind != was->kind || c.target != was->target || c.command != was->command)
                return on_slide("link", c.number, s.number);
            if (c.delay != was->delay) return on_slide("time", c.number, s.number);
            if (c == *was) continue;
            return on_slide("position", c.number, s.number);
        }
    }
    if (before.first_slide != after.first_slide)
        return "make slide " + std::to_string(after.first_slide) + " first";
    return "change";
}

void set_modified() {
    state().modified = !g_saved || *g_saved != g_at;
}

} // namespace

void start_history(bool saved) {
    g_steps.assign(1, current_step());
    g_at = 0;
    g_saved = saved ? std::optional<size_t>(0) : std::nullopt;
}

void note_changes(const std::string& what) {
    if (g_steps.empty()) start_history(!state().modified);
    Step now = current_step();
    Step& here = g_steps[g_at];
    if (now.presentation == here.presentation) {
        // Only the selection moved: an undo to here brings that selection back.
        here.selected_slide = now.selected_slide;
        here.selected_control = now.selected_control;
        here.first_slide_text = now.first_slide_text;
        return;
    }
    now.change = what.empty() ? describe(here.presentation, now.presentation) : what;
    g_steps.resize(g_at + 1);
    if (g_saved && *g_saved > g_at) g_saved.reset();
    g_steps.push_back(std::move(now));
    ++g_at;
}

void note_saved() {
    if (g_steps.empty()) start_history();
    note_changes();
    g_saved = g_at;
}

bool undo_change() {
    if (g_at == 0 || g_steps.empty()) return false;
    --g_at;
    put_back(g_steps[g_at]);
    set_modified();
    return true;
}

bool redo_change() {
    if (g_at + 1 >= g_steps.size()) return false;
    ++g_at;
    put_back(g_steps[g_at]);
    set_modified();
    return true;
}

std::string next_undo() {
    return g_at > 0 && g_at < g_steps.size() ? g_steps[g_at].change : "";
}

} // namespace designer
