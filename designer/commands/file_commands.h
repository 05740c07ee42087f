// The File menu's commands: New, Open, Close, Save, Save As and Test, on the designer's state
// and the presentation it holds.
#pragma once

#include <string>

namespace designer {

void file_new();
void file_open();
void file_close();
// Writes the open presentation as a plain file; `modified` stays set when the write fails, so
// that Close and Quit still ask.
void file_save();
void file_save_as();
// Plays the presentation as it is in memory, then brings the menu screen back cell for cell.
void file_test();

// Reads the presentation a name gives (the path without ".LVP", or a command-line name) into
// the state: on failure the no-file state, for a compiled file the question whether to edit it.
void open_presentation(const std::string& name);

} // namespace designer
