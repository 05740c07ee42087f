// The designer's two graphics screens: a slide with its controls, and the placing of one
// control's area on it. Both leave the text screen exactly as they found it.
#pragma once

namespace core {
struct Control;
struct Slide;
} // namespace core

namespace designer {

// Draws the slide, the outline and description of each of its controls (timed ones as lines
// of text), and waits for a key.
void view_slide(const core::Slide& slide, const char* presentation);

// Draws the slide and its other controls, lets the user move and resize the control's area
// with the box editor, and stores the area (corners ordered) when Enter is pressed. The area
// stays as it was when the screen cannot be shown.
void position_control_area(core::Control& control, const core::Slide& slide,
                           const char* presentation);

} // namespace designer
