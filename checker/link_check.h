// What can go wrong in a show before an audience finds it: missing slides, broken links, slides
// no link reaches, areas no click can hit, timed controls that never fire, missing commands.
#pragma once

#include <string>
#include <vector>

namespace core {
class LoadedShow;
struct Control;
struct Presentation;
struct Slide;
} // namespace core

namespace checker {

struct Finding {
    bool warning = false;                   // a command not found here may be found elsewhere
    const core::Slide* slide = nullptr;     // null for the presentation as a whole
    const core::Control* control = nullptr; // null for the slide as a whole
    std::string what;
};

// Checks the show, its slides as it gives them, in the order of its slides and controls.
std::vector<Finding> check_presentation(core::LoadedShow& show);

// One line: the slide by number and file name, the control by its description (link targets
// named from p's slides), then what.
std::string finding_line(const core::Presentation& p, const Finding& f);

} // namespace checker
