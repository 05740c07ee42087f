// Help categories: the current one, each window's, and the stack that boxes and lists use.
#pragma once

#include <cstdint>

namespace designer {

// Help becomes defined when the help system has been set up; before that nothing changes.
void set_help_defined(bool defined);
bool help_defined();

// Forgets the current category and empties the stack (help undefined).
void clear_help_categories();

// The current category (0 for none).
int16_t help_category();

// Makes the category current and remembers it for the active window.
void set_help_category(int16_t category);

// Makes the active window's remembered category current (when it has one).
void activate_window_help(int handle);

// Pushes the current category and makes the given one current; a full stack (20) changes nothing.
void push_help_category(int16_t category);

// Makes the top entry current and removes it; an empty stack changes nothing.
void pop_help_category();

// The topmost non-zero entry of the stack, 0 when there is none (what help shows for 0).
int16_t stacked_help_category();

} // namespace designer
