// Each rule follows what the player does: the first slide of a number is the one shown, the
// first timed control of a slide fires and nothing else there, the first area listed wins.
#include "checker/link_check.h"

#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <unordered_map>

#include "checker/shell_command.h"
#include "core/control_description.h"
#include "core/loaded_show.h"
#include "core/path_utils.h"
#include "core/presentation.h"
#include "core/shown_text.h"
#include "core/slide_header.h"
#include "platform/dos/command_interpreter.h"
#include "platform/dos/dos_paths.h"

namespace checker {

namespace {

using core::Control;
using core::ControlKind;
using core::Slide;

// Both 0 and this value count as on the screen, so an area that only touches an edge is not off
// it.
constexpr int kScreenUnits = 10000;

bool is_timed(const Control& c) {
    return core::is_kind(c, ControlKind::TimedJump) || core::is_kind(c, ControlKind::TimedOverlay);
}

// For these four kinds the control's target is read as a slide number; for other kinds it is not
// looked at.
bool links_to_a_slide(const Control& c) {
    return core::is_kind(c, ControlKind::JumpToSlide) ||
           core::is_kind(c, ControlKind::OverlaySlide) || is_timed(c);
}

bool is_command(const Control& c) {
    return core::is_kind(c, ControlKind::ExternalCommand) ||
           core::is_kind(c, ControlKind::ExternalCommandPause);
}

// Goes by list order, not by the length of the delay. Null means that the slide has no timed
// control, so its areas matter.
const Control* first_timed(const Slide& s) {
    for (const Control* c = s.controls; c; c = c->next)
        if (is_timed(*c)) return c;
    return nullptr;
}

// Edges are inclusive, so two equal areas contain each other. Both areas must have their corners
// in order, which check_area makes sure of before it calls this.
bool contains(const Control& outer, const Control& inner) {
    return outer.x1 <= inner.x1 && inner.x2 <= outer.x2 && outer.y1 <= inner.y1 &&
           inner.y2 <= outer.y2;
}

// What the shell that runs commands knows without looking on PATH.
bool shell_builtin(const std::string& word) {
    static const std::set<std::string> kBuiltins = {
        ".",        ":",     "[",       "alias", "bg",     "break",  "cd",    "command",
        "continue", "echo",  "eval",    "exec",  "exit",   "export", "false", "fg",
        "getopts",  "hash",  "jobs",    "kill",  "printf", "pwd",    "read",  "readonly",
        "return",   "set",   "shift",   "test",  "times",  "trap",   "true",  "type",
        "ulimit",   "umask", "unalias", "unset", "wait",
    };
    // The match is exact and case-sensitive: "echo" is found, "Echo" is not.
    return kBuiltins.count(word) > 0;
}

class Checker {
  public:
    explicit Checker(core::LoadedShow& show)
        : m_show(show), m_presentation(show.presentation()), m_name(show.name()) {}

    std::vector<Finding> run() {
        const core::Presentation& p = m_presentation;
        // The whole map is built before any link is checked, since a control may lead to a slide
        // further down the list. With two slides numbered 5, the first keeps the entry and the
        // second gets the finding.
        for (const Slide* s = p.slides; s; s = s->next) {
            if (m_by_number.count(s->number))
                add(s, nullptr,
                    "another slide has the number " + std::to_string(s->number) +
                        " and is the one shown");
            else
                m_by_number[s->number] = s;
        }
        if (!m_by_number.count(p.first_slide))
            add(nullptr, nullptr,
                "the first slide, " + std::to_string(p.first_slide) + ", is no slide's number");
        for (const Slide* s = p.slides; s; s = s->next)
            check_slide(*s);
        check_reach();
        return m_findings;
    }

  private:
    // A null slide makes the finding one about the whole presentation, and a null control one
    // about the slide as a whole. The pointers are kept as given, without copying what they point
    // to.
    void add(const Slide* s, const Control* c, const std::string& what, bool warning = false) {
        m_findings.push_back({warning, s, c, what});
    }

    // What is wrong with the slide a name opens: a missing file, a missing or damaged library,
    // a slide the library does not hold, or bytes that are no slide; empty when nothing is.
    std::string slide_problem(const std::string& name) {
        const core::SlideBytes& bytes = m_show.slide_named(name);
        switch (bytes.result) {
        case core::SlideOpening::MissingFile:
            return "the slide file " + bytes.path + " is missing";
        case core::SlideOpening::Unreadable:
            return "the file " + bytes.path + " cannot be read";
        case core::SlideOpening::MissingLibrary:
            return "the slide library " + bytes.path + " is missing";
        case core::SlideOpening::NotALibrary:
            return bytes.path + " " + bytes.why;
        case core::SlideOpening::MissingInLibrary:
            return "the slide library " + bytes.path + " holds no slide " + bytes.member;
        case core::SlideOpening::Opened:
            break;
        }
        if (!starts_a_slide(bytes)) return bytes.shown + " is no slide file";
        // The show's own file is the one taken; one of the same name where the program runs
        // is what an older player took, and what a user may think is shown.
        const std::string other = m_show.shadowing_file(name);
        if (!other.empty())
            m_doubles.push_back(bytes.shown + " is taken beside the presentation; " +
                                platform::dos::host_path(other) +
                                ", another file of that name in the current folder, is not");
        return "";
    }

    static bool starts_a_slide(const core::SlideBytes& bytes) {
        FILE* f = bytes.stream();
        if (!f) return false;
        const bool slide = core::starts_a_slide(f);
        std::fclose(f);
        return slide;
    }

    void check_slide_data(const Slide& s) {
        const core::Presentation& p = m_presentation;
        if (p.compiled && p.file) {
            const core::SlideBytes& bytes = m_show.slide(s);
            if (!bytes.opened() || !starts_a_slide(bytes))
                add(&s, nullptr, "its slide data in the compiled file cannot be read");
            return;
        }
        const std::string name = s.file_name ? s.file_name : "";
        // A slide file shown by many slides is looked at once: a show of the most slides a
        // file holds often names a few hundred files.
        auto [known, first_time] = m_slide_files.try_emplace(name, std::string());
        if (first_time) {
            m_doubles.clear();
            known->second = slide_problem(name);
            for (const std::string& d : m_doubles)
                add(&s, nullptr, d, true);
        }
        if (!known->second.empty()) add(&s, nullptr, known->second);
    }

    void check_slide(const Slide& s) {
        check_slide_data(s);
        if (!s.controls) {
            add(&s, nullptr, "has no control: the show can only end there by Ctrl-C");
            return;
        }
        const Control* timed = first_timed(s);
        for (const Control* c = s.controls; c; c = c->next) {
            // Tested before the timed rule below, so a link to a number that no slide has is
            // reported even on a control that cannot fire.
            if (links_to_a_slide(*c) && !m_by_number.count(c->target))
                add(&s, c, "links to slide " + std::to_string(c->target) + ", which no slide has");
            if (is_command(*c)) check_command(s, *c);
            // With a click control 1 and timed controls 2 and 3, control 2 passes, control 1 can
            // never be clicked and control 3 never fires.
            if (timed && c != timed) {
                add(&s, c,
                    is_timed(*c)
                        ? "never fires: control " + std::to_string(timed->number) +
                              " is timed too and fires first"
                        : "can never be clicked: the slide moves on by its timed control " +
                              std::to_string(timed->number));
                continue;
            }
            // Areas count only on a slide that waits for a click; beside a timed control they
            // decide nothing.
            if (!timed) check_area(s, *c);
        }
    }

    // Gives at most one finding per control, testing for an empty area, then one off the screen,
    // then a covered one. The control must be the one in the slide's own list and not a copy,
    // because the search below stops at its address.
    void check_area(const Slide& s, const Control& c) {
        // Equal edges are not empty: an area with x1 = x2 is still one unit line.
        if (c.x1 > c.x2 || c.y1 > c.y2) {
            add(&s, &c, "its area is empty");
            return;
        }
        // Only an area wholly outside is reported. One from -500 to 300 passes, while one that
        // ends at -1 does not.
        if (c.x2 < 0 || c.y2 < 0 || c.x1 > kScreenUnits || c.y1 > kScreenUnits) {
            add(&s, &c, "its area is entirely off the screen");
            return;
        }
        // Only controls listed earlier can take the click. Those with empty areas are passed over,
        // and a control covered only by several others together is not reported.
        for (const Control* e = s.controls; e != &c; e = e->next)
            if (e->x1 <= e->x2 && e->y1 <= e->y2 && contains(*e, c)) {
                add(&s, &c,
                    "its area is covered by control " + std::to_string(e->number) +
                        ", listed before it");
                return;
            }
    }

    void check_command(const Slide& s, const Control& c) {
        std::istringstream words(c.command ? c.command : "");
        std::string first;
        // Reading a word fails for a null, empty or all-blank command alike, so one test handles
        // all three.
        if (!(words >> first)) {
            add(&s, &c, "has no command to run");
            return;
        }
        // A line this reader cannot follow is the shell's business: no warning beats a wrong one.
        const std::optional<std::vector<std::string>> programs =
            command_programs(c.command ? c.command : "");
        if (!programs) return;
        // Builtins are tried first because they need no file on PATH. This is the only finding
        // raised as a warning; the others are errors.
        for (const std::string& program : *programs)
            if (!shell_builtin(program) && !platform::dos::program_found(program))
                add(&s, &c, "the command " + program + " is not found on PATH", true);
    }

    // The slides the show can come to from its first slide, by the controls that can fire.
    void check_reach() {
        std::set<const Slide*> reached;
        std::vector<const Slide*> next;
        // A slide is marked when it is queued, so it is queued once at most and a loop such as 1
        // to 2 to 1 comes to an end. Numbers without a slide are ignored here, as they have
        // findings of their own.
        auto reach = [&](int16_t number) {
            auto it = m_by_number.find(number);
            if (it != m_by_number.end() && reached.insert(it->second).second)
                next.push_back(it->second);
        };
        reach(m_presentation.first_slide);
        while (!next.empty()) {
            const Slide* s = next.back();
            next.pop_back();
            const Control* timed = first_timed(*s);
            // On a slide with a timed control only that control is followed: a click link to 2
            // beside a timed link to 3 leads to 3 alone.
            for (const Control* c = s->controls; c; c = c->next)
                if (links_to_a_slide(*c) && (!timed || c == timed)) reach(c->target);
        }
        // A slide whose number was already taken is skipped, since it has its own finding. If the
        // first slide's number does not exist, nothing is reached and every slide in the map is
        // reported.
        for (const Slide* s = m_presentation.slides; s; s = s->next)
            if (!reached.count(s) && m_by_number[s->number] == s)
                add(s, nullptr, "cannot be reached from the first slide");
    }

    core::LoadedShow& m_show;
    const core::Presentation& m_presentation;
    std::string m_name;
    std::vector<std::string> m_doubles;
    std::map<int16_t, const Slide*> m_by_number;
    std::vector<Finding> m_findings;
    // What is wrong with each slide file or library slide, by the path its name gives; empty
    // when nothing is.
    std::unordered_map<std::string, std::string> m_slide_files;
};

} // namespace

std::vector<Finding> check_presentation(core::LoadedShow& show) {
    return Checker(show).run();
}

// Needs the presentation the finding came from, to describe its control. A line reads like
// "warning: Slide 3 (INTRO), control 2 (...): " followed by what was found; without a slide it
// starts with "Presentation".
std::string finding_line(const core::Presentation& p, const Finding& f) {
    std::string line = f.warning ? "warning: " : "";
    if (f.slide)
        line += "Slide " + std::to_string(f.slide->number) + " (" +
                (f.slide->file_name ? f.slide->file_name : "") + ")";
    else
        line += "Presentation";
    if (f.control)
        line += ", control " + std::to_string(f.control->number) + " (" +
                core::describe_control(p, f.control, true) + ")";
    // Names and commands come from the file: none may command the terminal the line goes to.
    return core::printable(line + ": " + f.what);
}

} // namespace checker
