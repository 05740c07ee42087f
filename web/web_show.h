// A presentation as one self-contained web page that plays it.
#pragma once

#include <string>

namespace web {

// The page for the program's presentation, read from `name` (which locates plain slide files):
// the player page with the show's slides (their slide file bytes) and controls inside. Empty,
// after the player's message for the slide that cannot be read, on failure.
std::string show_page(const std::string& name, const std::string& title);

// The program: lumiweb NAME [OUT].
int web_main(int argc, char** argv);

} // namespace web
