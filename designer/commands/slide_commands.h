// The Slide menu's commands: Select, New, Delete, First and View.
#pragma once

#include <cstdint>

namespace core {
struct Presentation;
} // namespace core

namespace designer {

void slide_select();
// Adds a slide from a slide file chosen in the file chooser, under the lowest free number; at
// the most slides a file holds it says so and changes nothing.
void slide_new();
// Deletes the selected slide, asking first when another slide's control targets it.
void slide_delete();
void slide_first();
void slide_view();

// The lowest positive number no slide of p has; 0 when p holds the most slides a file can.
int16_t free_slide_number(const core::Presentation& p);

} // namespace designer
