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
// with the box editor, and stores the area (corners ordered) when Enter is pressed. True when
// the box was moved or resized; the area stays exactly as it was when it was not, or when the
// screen cannot be shown.
bool position_control_area(core::Control& control, const core::Slide& slide,
                           const char* presentation);

} // namespace designer
