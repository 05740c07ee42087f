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
// with the box editor, and stores the area (corners ordered) when Enter is pressed. The area
// stays as it was when the screen cannot be shown.
void position_control_area(const core::Presentation& p, core::Control& control,
                           const core::Slide& slide, const char* name);

} // namespace designer
