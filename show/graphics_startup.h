// Switching the screen from text to graphics for a show or a slide view.
#pragma once

namespace show {

// Registers the linked drivers and starts graphics with automatic detection; true when a
// graphics mode is on. A driver that cannot be registered ends the program (status 1).
bool start_graphics();

} // namespace show
