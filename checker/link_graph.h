// The show's map in Graphviz's dot language: slides as nodes, links as edges, problems in red.
#pragma once

#include <string>
#include <vector>

#include "checker/link_check.h"

namespace checker {

// The map of p, the slides and controls named in the findings (from checking p) drawn in red.
std::string link_graph(const core::Presentation& p, const std::vector<Finding>& findings);

} // namespace checker
