// One node a slide (by its number in the show), one edge a link; a link to a slide that does not
// exist goes to a red node of its own.
#include "checker/link_graph.h"

#include <set>

#include "core/control_description.h"
#include "core/presentation.h"

namespace checker {

namespace {

using core::Control;
using core::ControlKind;

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c == '\n' ? ' ' : c;
    }
    return out + "\"";
}

const char* kind_label(const Control& c) {
    switch (static_cast<ControlKind>(c.kind)) {
    case ControlKind::JumpToSlide:
        return "jump";
    case ControlKind::OverlaySlide:
        return "overlay";
    case ControlKind::TimedJump:
        return "timed jump";
    case ControlKind::TimedOverlay:
        return "timed overlay";
    default:
        return "";
    }
}

bool links(const Control& c) {
    return *kind_label(c) != '\0';
}

} // namespace

std::string link_graph(const core::Presentation& p, const std::vector<Finding>& findings) {
    std::set<const core::Slide*> bad_slides;
    std::set<const Control*> bad_controls;
    for (const Finding& f : findings) {
        if (f.control)
            bad_controls.insert(f.control);
        else if (f.slide)
            bad_slides.insert(f.slide);
    }
    std::set<int16_t> numbers;
    for (const core::Slide* s = p.slides; s; s = s->next)
        numbers.insert(s->number);

    std::string out = "digraph show {\n    node [shape=box];\n";
    const core::Slide* shown_first = nullptr;
    for (const core::Slide* s = p.slides; s; s = s->next) {
        if (s->number == p.first_slide && !shown_first) shown_first = s;
        out += "    s" + std::to_string(s->number) + " [label=" +
               quoted(std::to_string(s->number) + ": " + (s->file_name ? s->file_name : "")) +
               (s == shown_first ? ", peripheries=2" : "") +
               (bad_slides.count(s) ? ", color=red, fontcolor=red" : "") + "];\n";
    }
    std::set<int16_t> missing;
    for (const core::Slide* s = p.slides; s; s = s->next)
        for (const Control* c = s->controls; c; c = c->next) {
            if (!links(*c)) continue;
            if (!numbers.count(c->target) && missing.insert(c->target).second)
                out += "    m" + std::to_string(c->target) +
                       " [label=" + quoted("no slide " + std::to_string(c->target)) +
                       ", color=red, fontcolor=red];\n";
            const std::string to =
                (numbers.count(c->target) ? "s" : "m") + std::to_string(c->target);
            out += "    s" + std::to_string(s->number) + " -> " + to +
                   " [label=" + quoted(kind_label(*c)) +
                   (bad_controls.count(c) ? ", color=red, fontcolor=red" : "") + "];\n";
        }
    return out + "}\n";
}

} // namespace checker
