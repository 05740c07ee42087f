// Each state of the presentation kept whole, as values, so that it cannot get out of step with
// the commands that change them; what a command left alone is shared between states.
#include "designer/undo_history.h"

#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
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

// The slides of a state in chunks: a step that adds a slide at the end copies the last chunk
// and the chunks' pointers, never the whole list, so that a command costs the same on a show
// of 1,000 slides as on one of 32,000. A chunk one state holds is never written again.
class SlideList {
  public:
    using Shared = std::shared_ptr<const SlideState>;
    size_t size() const { return m_size; }
    const Shared& operator[](size_t i) const { return (*m_chunks[i / kChunk])[i % kChunk]; }
    // True when slides [i, i + kChunk) are the same objects in both lists (i a chunk's start).
    bool same_chunk(const SlideList& other, size_t i) const {
        return i / kChunk < m_chunks.size() && i / kChunk < other.m_chunks.size() &&
               m_chunks[i / kChunk] == other.m_chunks[i / kChunk];
    }
    void push_back(Shared slide) {
        if (m_size % kChunk == 0) {
            m_chunks.push_back(std::make_shared<Chunk>());
            m_chunks.back()->reserve(kChunk);
        } else if (m_chunks.back().use_count() > 1) {
            // Shared with another state: this one gets a copy of its own to add to.
            auto copy = std::make_shared<Chunk>(*m_chunks.back());
            copy->reserve(kChunk);
            m_chunks.back() = std::move(copy);
        }
        m_chunks.back()->push_back(std::move(slide));
        ++m_size;
    }
    static constexpr size_t kChunk = 256;

    // The slides in order, for range-for.
    class Iterator {
      public:
        Iterator(const SlideList& list, size_t at) : m_list(&list), m_at(at) {}
        const Shared& operator*() const { return (*m_list)[m_at]; }
        Iterator& operator++() {
            ++m_at;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return m_at != other.m_at; }

      private:
        const SlideList* m_list;
        size_t m_at;
    };
    Iterator begin() const { return {*this, 0}; }
    Iterator end() const { return {*this, m_size}; }

  private:
    using Chunk = std::vector<Shared>;
    std::vector<std::shared_ptr<Chunk>> m_chunks;
    size_t m_size = 0;
};

// A slide that no command changed is shared with the step before, so that a show of 32,000
// slides costs a whole copy once, not once a step.
struct PresentationState {
    SlideList slides;
    int16_t first_slide;
    bool operator==(const PresentationState& other) const {
        if (first_slide != other.first_slide || slides.size() != other.slides.size()) return false;
        for (size_t i = 0; i < slides.size(); ++i) {
            if (i % SlideList::kChunk == 0 && slides.same_chunk(other.slides, i)) {
                i += SlideList::kChunk - 1;
                continue;
            }
            if (slides[i] != other.slides[i] && !(*slides[i] == *other.slides[i])) return false;
        }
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
// The slide the running command said it added, taken in by the next note_changes.
const core::Slide* g_added = nullptr;
// More than one slide said to be added before the history took them in: it compares them all.
bool g_added_twice = false;
// The running command said it changed only the selection.
bool g_selection_only = false;
uint64_t g_version = 0;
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

SlideList::Shared slide_state(const core::Slide& s) {
    SlideState slide{s.number, text(s.file_name), s.data_offset, {}};
    for (const core::Control* c = s.controls; c; c = c->next)
        slide.controls.push_back({c->kind, c->number, c->x1, c->y1, c->x2, c->y2, c->target,
                                  text(c->command), c->delay});
    return std::make_shared<const SlideState>(std::move(slide));
}

// The presentation as it stands; a slide equal to the one at its place in `before` is shared.
PresentationState capture(const PresentationState* before) {
    PresentationState p;
    const core::Presentation& from = state().presentation;
    p.first_slide = from.first_slide;
    for (const core::Slide* s = from.slides; s; s = s->next) {
        const size_t at = p.slides.size();
        if (before && at < before->slides.size() && unchanged(*before->slides[at], *s))
            p.slides.push_back(before->slides[at]);
        else
            p.slides.push_back(slide_state(*s));
    }
    return p;
}

Step current_step(const PresentationState* before = nullptr) {
    const DesignerState& s = state();
    return {capture(before), s.selected_slide_number, s.selected_control_number, s.first_slide_text,
            ""};
}

// The step after `here` when the command only added `added` at the end of the list: the other
// slides are not looked at, so the step costs the same however many there are.
Step step_with_added(const Step& here, const core::Slide& added) {
    const DesignerState& s = state();
    Step now{here.presentation, s.selected_slide_number, s.selected_control_number,
             s.first_slide_text, ""};
    now.presentation.first_slide = s.presentation.first_slide;
    now.presentation.slides.push_back(slide_state(added));
    return now;
}

char* heap_text(const std::optional<std::string>& t) {
    return t ? core::duplicate_text(t->c_str()) : nullptr;
}

void put_back(const Step& step) {
    g_added = nullptr;
    g_added_twice = false;
    ++g_version;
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
bool has_number(const SlideList& slides, size_t from, size_t to, int16_t number) {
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
    auto in = [&](const SlideList& slides, int16_t number) {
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
    g_added = nullptr;
    g_selection_only = false;
    g_added_twice = false;
    ++g_version;
    g_steps.assign(1, current_step());
    g_at = 0;
    g_saved = saved ? std::optional<size_t>(0) : std::nullopt;
}

void note_changes(const std::string& what) {
    if (g_steps.empty()) start_history(!state().modified);
    Step& here = g_steps[g_at];
    if (std::exchange(g_selection_only, false) && !g_added) {
        const DesignerState& s = state();
        here.selected_slide = s.selected_slide_number;
        here.selected_control = s.selected_control_number;
        here.first_slide_text = s.first_slide_text;
        return;
    }
    const core::Slide* added = std::exchange(g_added, nullptr);
    if (std::exchange(g_added_twice, false)) added = nullptr;
    if (!added) ++g_version;
    Step now = added ? step_with_added(here, *added) : current_step(&here.presentation);
    if (now.presentation == here.presentation) {
        // Only the selection moved: an undo to here brings that selection back.
        here.selected_slide = now.selected_slide;
        here.selected_control = now.selected_control;
        here.first_slide_text = now.first_slide_text;
        return;
    }
    if (!what.empty())
        now.change = what;
    else if (added)
        now.change = "add slide " + std::to_string(added->number);
    else
        now.change = describe(here.presentation, now.presentation);
    g_steps.resize(g_at + 1);
    if (g_saved && *g_saved > g_at) g_saved.reset();
    g_steps.push_back(std::move(now));
    ++g_at;
}

void note_selection_only() {
    g_selection_only = true;
}

void note_slide_added(const core::Slide& slide) {
    if (g_added) g_added_twice = true;
    g_added = &slide;
}

uint64_t list_version() {
    return g_version;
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
