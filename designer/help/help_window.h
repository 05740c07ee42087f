// The help system: the help key, the help window, and the pages of the help file shown in it.
#pragma once

#include <cstdint>

#include "platform/textui/windows.h"

namespace designer {

using HelpOpenRoutine = void (*)();

// Binds the help key to show_help and records the help file's path (upper-cased; the text must
// outlive help), the attributes of the window, the text, the cross-references and the bar, and
// a routine called after the window opens; help is then defined. Given no path it undefines help
// instead (false when help was not defined). False when the key cannot be bound.
bool define_help(const char* path, uint16_t key, uint8_t window_attribute, uint8_t text_attribute,
                 uint8_t reference_attribute, uint8_t bar_attribute, HelpOpenRoutine open);

// Where the help window stands; false when help is not defined. Rows 3-21 and columns 8-71,
// a single-line border and the title until set.
bool set_help_window(int top, int left, int bottom, int right, platform::textui::Border border,
                     bool title);

// Shows the pages of the current category (or the topmost one stacked) until the user leaves;
// the help key's routine, and called directly for the opening page.
void show_help();

} // namespace designer
