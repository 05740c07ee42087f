// One node a slide (by its number in the show), one edge a control; a link to a slide that does
// not exist goes to a red node of its own, and a control that goes to no slide (a command, the
// shell, exit, previous) to a node of its own kind.
#include "checker/link_graph.h"

#include <set>
#include <string>
#include <utility>

#include "core/control_description.h"
#include "core/presentation.h"
#include "core/shown_text.h"

namespace checker {

namespace {

using core::Control;
using core::ControlKind;

// Turns the presentation's linked lists into dot text, built up in one string. link_graph first
// gathers the findings and the slide numbers into sets, then writes the slide nodes, then walks
// each slide's controls to write the edges. The helpers choose the wording and shape by control
// kind, and each label passes through quoted, which escapes quotes and backslashes and turns a
// line break into a space.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : core::printable(text)) {
        if (c == '"' || c == '\\') out += '\\';
        out += c == '\n' ? ' ' : c;
    }
    return out + "\"";
}

// The empty label doubles as an answer: this kind leads to no slide. A new kind that links needs a
// case here, or link_graph draws it as a node of its own and ignores its target.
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

// A control that goes to no slide is a node of its own kind: its label and its shape.
std::pair<std::string, const char*> own_node(const Control& c) {
    switch (static_cast<ControlKind>(c.kind)) {
    case ControlKind::ExternalCommand:
    case ControlKind::ExternalCommandPause:
        // A null command still gets a node, labelled just "run: ".
        return {std::string("run: ") + (c.command ? c.command : ""), "note"};
    case ControlKind::DosShell:
        return {"shell", "component"};
    case ControlKind::ProgramExit:
        return {"exit", "doublecircle"};
    case ControlKind::JumpToPrevious:
        return {"previous slide", "ellipse"};
    default:
        return {"control of kind " + std::to_string(c.kind), "ellipse"};
    }
}

const char* own_edge_label(const Control& c) {
    switch (static_cast<ControlKind>(c.kind)) {
    case ControlKind::ExternalCommand:
        return "command";
    case ControlKind::ExternalCommandPause:
        return "command, pause";
    case ControlKind::DosShell:
        return "shell";
    case ControlKind::ProgramExit:
        return "exit";
    case ControlKind::JumpToPrevious:
        return "previous";
    default:
        return "";
    }
}

} // namespace

std::string link_graph(const core::Presentation& p, const std::vector<Finding>& findings) {
    std::set<const core::Slide*> bad_slides;
    std::set<const Control*> bad_controls;
    for (const Finding& f : findings) {
        // A finding on a control reddens that control and not its slide, even when the finding
        // names both. One with neither concerns the whole presentation and colours nothing.
        if (f.control)
            bad_controls.insert(f.control);
        else if (f.slide)
            bad_slides.insert(f.slide);
    }
    // Complete before any edge is written, because a control may link to a slide further on in the
    // list.
    std::set<int16_t> numbers;
    for (const core::Slide* s = p.slides; s; s = s->next)
        numbers.insert(s->number);

    std::string out = "digraph show {\n    node [shape=box];\n";
    const core::Slide* shown_first = nullptr;
    for (const core::Slide* s = p.slides; s; s = s->next) {
        // Slide numbers may repeat; the first slide in the list with the starting number is the
        // one given the double outline.
        if (s->number == p.first_slide && !shown_first) shown_first = s;
        out += "    s" + std::to_string(s->number) + " [label=" +
               quoted(std::to_string(s->number) + ": " + (s->file_name ? s->file_name : "")) +
               (s == shown_first ? ", peripheries=2" : "") +
               (bad_slides.count(s) ? ", color=red, fontcolor=red" : "") + "];\n";
    }
    std::set<int16_t> missing;
    int own = 0;
    for (const core::Slide* s = p.slides; s; s = s->next)
        for (const Control* c = s->controls; c; c = c->next) {
            const char* red = bad_controls.count(c) ? ", color=red, fontcolor=red" : "";
            if (!links(*c)) {
                // The counter runs across all slides, so two controls running the same command
                // still get separate nodes, such as c1 and c2.
                const std::string node = std::string("c").append(std::to_string(++own));
                const auto [label, shape] = own_node(*c);
                out +=
                    "    " + node + " [label=" + quoted(label) + ", shape=" + shape + red + "];\n";
                out += "    s" + std::to_string(s->number) + " -> " + node +
                       " [label=" + quoted(own_edge_label(*c)) + red + "];\n";
                continue;
            }
            // insert reports true just the first time a number is added, so two links to an absent
            // slide 7 declare m7 once, and both edges share it.
            if (!numbers.count(c->target) && missing.insert(c->target).second)
                out += "    m" + std::to_string(c->target) +
                       " [label=" + quoted("no slide " + std::to_string(c->target)) +
                       ", color=red, fontcolor=red];\n";
            // The prefix keeps existing and missing slides apart: target 3 becomes s3 when the
            // show has it, m3 when not.
            const std::string to =
                std::string(numbers.count(c->target) ? "s" : "m").append(std::to_string(c->target));
            out += "    s" + std::to_string(s->number) + " -> " + to +
                   " [label=" + quoted(kind_label(*c)) + red + "];\n";
        }
    return out + "}\n";
}

} // namespace checker
