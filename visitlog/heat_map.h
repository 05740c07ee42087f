// Pictures of where visitors click: each slide drawn as the player shows it, its clicks laid
// over it as a heat map and its misses marked, so an author sees where visitors try to click.
#pragma once

#include <string>

#include "visitlog/visit_summary.h"

namespace visitlog {

// The heat map's colours, from the coolest to the hottest (screen colours of the 16), and the
// mark of a miss.
inline constexpr int kHeatColours[] = {1, 3, 10, 14, 12, 4};
inline constexpr int kMissColour = 13;

// Writes FOLDER/slide-N.png for every slide of the summary, drawn from the slide files of the
// show `show_name` names (found as the player finds them), each put in place whole; the folder
// is made when missing. False with `problem` saying which slide or file failed; the pictures
// before it are written.
bool write_heat_maps(const VisitSummary& s, const std::string& show_name, const std::string& folder,
                     std::string& problem);

} // namespace visitlog
