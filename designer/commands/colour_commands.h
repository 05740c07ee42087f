// The Settings menu's commands: the colour menu, and keeping its colours in the program file.
#pragma once

namespace designer {

// "Adjust Colors...": the colour menu, then, after a change, whether to keep it for good.
void adjust_colours();
// "Save Settings   ": the colours of this run kept as the defaults of the program file.
void save_settings();

// Runs the colour menu; true when a colour was chosen in it (even the one already in force).
bool colour_menu();

// Writes the settings record into the running program's file at its marker (searched for on
// the first save, then kept in the record); false when the file cannot be changed.
bool store_settings();

} // namespace designer
