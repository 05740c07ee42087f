// The Settings menu's commands: the colour menu, and keeping its colours in the program file.
#pragma once

#include <string>

namespace designer {

// "Adjust Colors...": the colour menu, then, after a change, whether to keep it for good.
void adjust_colours();
// "Save Settings   ": the colours of this run kept as the defaults of the program file.
void save_settings();

// Runs the colour menu; true when a colour was chosen in it (even the one already in force).
bool colour_menu();

// Why the running program's file did not take the record: the host's reason, and whether the
// file is one the user may not change at all (not writable, or in a folder that takes no new
// file, which replacing a running program needs).
struct StoreFailure {
    std::string reason;
    bool not_the_users = false;
};

// Writes the settings record into the running program's file at its marker (searched for on
// the first save, then kept in the record); false with the failure when the file cannot be
// changed.
bool store_settings(StoreFailure& failure);

} // namespace designer
