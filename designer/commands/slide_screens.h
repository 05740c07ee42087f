// The designer's two graphics screens: a slide with its controls, and the placing of one
// control's area on it. Both leave the text screen exactly as they found it.
#pragma once

namespace core {
struct Control;
struct Presentation;
struct Slide;
} // namespace core

namespace designer {

// Draws the slide of p, the outline and description of each of its controls (timed ones as
// lines of text), and waits for a key; `name` is the presentation's, which locates slide files.
void view_slide(const core::Presentation& p, const core::Slide& slide, const char* name);

// Draws the slide of p and its other controls, lets the user move and resize the control's area
// with the box editor, and stores the area (corners ordered) when Enter is pressed. True when
// the box was moved or resized; the area stays exactly as it was when it was not, or when the
// screen cannot be shown.
bool position_control_area(const core::Presentation& p, core::Control& control,
                           const core::Slide& slide, const char* name);

} // namespace designer
