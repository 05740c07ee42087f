// The show's map in Graphviz's dot language: slides as nodes, links as edges, problems in red.
#pragma once

#include <string>
#include <vector>

#include "checker/link_check.h"

namespace checker {

std::string link_graph(const std::vector<Finding>& findings);

} // namespace checker
