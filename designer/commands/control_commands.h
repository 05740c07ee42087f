// The Control menu's commands: Select, New, Delete, Position and Link, and the link menu where
// every kind of control is made.
#pragma once

#include <cstdint>
#include <string>

namespace designer {

void control_select();
// Adds a control to the selected slide under the lowest free number and links it at once; an
// unlinked control, or a timed one on a slide with others, is removed again.
void control_new();
void control_delete();
void control_position();
void control_link();

// A delay typed in seconds as BIOS clock ticks: the decimal number at the start of the text
// times 18.2, truncated toward zero; 0 when the text starts with no number.
int32_t delay_ticks(const std::string& seconds);

} // namespace designer
