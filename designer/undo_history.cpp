// Each state of the presentation kept whole, as values, so that it cannot get out of step with
// the commands that change them; what a command left alone is shared between states.
#include "designer/undo_history.h"

#include <memory>
#include <optional>
#include <unordered_map>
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

// A slide that no command changed is shared with the step before, so that a show of 32,000
// slides costs a whole copy once, not once a step.
struct PresentationState {
    std::vector<std::shared_ptr<const SlideState>> slides;
    int16_t first_slide;
    bool operator==(const PresentationState& other) const {
        if (first_slide != other.first_slide || slides.size() != other.slides.size()) return false;
        for (size_t i = 0; i < slides.size(); ++i)
            if (slides[i] != other.slides[i] && !(*slides[i] == *other.slides[i])) return false;
        return true;
    }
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

bool same_text(const std::optional<std::string>& kept, const char* t) {
    return kept ? t && *kept == t : !t;
}

// True when the slide in memory is the kept one, compared where it lies: no copy is made of the
// slides a command left alone.
bool unchanged(const SlideState& kept, const core::Slide& s) {
    if (kept.number != s.number || kept.data_offset != s.data_offset ||
        !same_text(kept.file_name, s.file_name))
        return false;
    const core::Control* c = s.controls;
    for (const ControlState& k : kept.controls) {
        if (!c || k.kind != c->kind || k.number != c->number || k.x1 != c->x1 || k.y1 != c->y1 ||
            k.x2 != c->x2 || k.y2 != c->y2 || k.target != c->target || k.delay != c->delay ||
            !same_text(k.command, c->command))
            return false;
        c = c->next;
    }
    return c == nullptr;
}

// The presentation as it stands; a slide equal to the one at its place in `before` is shared.
PresentationState capture(const PresentationState* before) {
    PresentationState p;
    const core::Presentation& from = state().presentation;
    p.first_slide = from.first_slide;
    if (before) p.slides.reserve(before->slides.size() + 1);
    for (const core::Slide* s = from.slides; s; s = s->next) {
        const size_t at = p.slides.size();
        if (before && at < before->slides.size() && unchanged(*before->slides[at], *s)) {
            p.slides.push_back(before->slides[at]);
            continue;
        }
        SlideState slide{s->number, text(s->file_name), s->data_offset, {}};
        for (const core::Control* c = s->controls; c; c = c->next)
            slide.controls.push_back({c->kind, c->number, c->x1, c->y1, c->x2, c->y2, c->target,
                                      text(c->command), c->delay});
        p.slides.push_back(std::make_shared<const SlideState>(std::move(slide)));
    }
    return p;
}

Step current_step(const PresentationState* before = nullptr) {
    const DesignerState& s = state();
    return {capture(before), s.selected_slide_number, s.selected_control_number, s.first_slide_text,
            ""};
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
    for (const auto& shared : step.presentation.slides) {
        const SlideState& from = *shared;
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

// Each number's first slide: the change between two states is found in one pass over each,
// however many slides they hold.
using SlidesByNumber = std::unordered_map<int16_t, const SlideState*>;
SlidesByNumber by_number(const PresentationState& p) {
    SlidesByNumber found;
    for (const auto& s : p.slides)
        found.try_emplace(s->number, s.get());
    return found;
}

const SlideState* find_slide(const SlidesByNumber& slides, int16_t number) {
    auto at = slides.find(number);
    return at == slides.end() ? nullptr : at->second;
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
bool has_number(const std::vector<std::shared_ptr<const SlideState>>& slides, size_t from,
                size_t to, int16_t number) {
    for (size_t i = from; i < to; ++i)
        if (slides[i]->number == number) return true;
    return false;
}

// The commonest changes of a large show, a slide added or deleted, found from the slides the
// two states do not share: a shared slide's number is in both, so only the others can be
// missing from one state, and only for those is the other state searched. Empty when neither
// applies (the full comparison then says what changed).
std::string added_or_deleted(const PresentationState& before, const PresentationState& after) {
    const auto& b = before.slides;
    const auto& a = after.slides;
    size_t head = 0, tail = 0;
    while (head < b.size() && head < a.size() && b[head] == a[head])
        ++head;
    while (tail < b.size() - head && tail < a.size() - head &&
           b[b.size() - 1 - tail] == a[a.size() - 1 - tail])
        ++tail;
    // Whether a number is in a state: among its slides not shared, then among the shared ones.
    auto in = [&](const std::vector<std::shared_ptr<const SlideState>>& slides, int16_t number) {
        return has_number(slides, head, slides.size() - tail, number) ||
               has_number(slides, 0, head, number) ||
               has_number(slides, slides.size() - tail, slides.size(), number);
    };
    for (size_t i = head; i < b.size() - tail; ++i)
        if (!in(a, b[i]->number)) return "delete slide " + std::to_string(b[i]->number);
    for (size_t i = head; i < a.size() - tail; ++i)
        if (!in(b, a[i]->number)) return "add slide " + std::to_string(a[i]->number);
    return {};
}

std::string describe(const PresentationState& before, const PresentationState& after) {
    if (std::string quick = added_or_deleted(before, after); !quick.empty()) return quick;
    const SlidesByNumber before_slides = by_number(before), after_slides = by_number(after);
    for (const auto& s : before.slides)
        if (!find_slide(after_slides, s->number))
            return "delete slide " + std::to_string(s->number);
    for (const auto& s : after.slides)
        if (!find_slide(before_slides, s->number)) return "add slide " + std::to_string(s->number);
    for (const auto& shared : after.slides) {
        const SlideState& s = *shared;
        const SlideState& old = *find_slide(before_slides, s.number);
        if (&s == &old || s == old) continue;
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
    Step& here = g_steps[g_at];
    Step now = current_step(&here.presentation);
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
