// The show's map in Graphviz's dot language: slides as nodes, links as edges, problems in red.
#pragma once

#include "link_check.h"

#include <string>
#include <vector>

namespace checker {

std::string link_graph(const std::vector<Finding>& findings);

} // namespace checker
