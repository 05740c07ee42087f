// The rubber-band box of the positioning screen: a box with a handle at each corner, moved and
// resized with the pointer, and its help overlay.
#pragma once

#include <cstdint>

#include "designer/area_units.h"

namespace designer {

// The box and a 7-by-7 square around each corner, in the current colour and write mode; drawn
// twice in exclusive-or mode it is gone again.
void draw_box_with_handles(int16_t x1, int16_t y1, int16_t x2, int16_t y2);

// Lets the user move the box (a press inside it) or resize it (a press on a handle) until Enter;
// the corners come back as the box then stands, not ordered. F1 shows the help overlay. Without
// a mouse driver the cursor keys and Ins stand in for it; with one the same keys move the box,
// or size it after Ins, and the area that `placed` stores for it stands on the bottom line.
// Ended input counts as Enter.
void edit_box(int16_t& x1, int16_t& y1, int16_t& x2, int16_t& y2, const PlacedArea& placed);

// The fifteen lines of help over the middle of the graphics screen until a key; the picture
// under them comes back.
void show_position_help();

} // namespace designer
