// The designer's frame: start-up, the main menu with its availability rules, the status window
// and the way out.
#pragma once

namespace designer {

// The program: opens the presentation the first argument names (if any), runs the main menu
// until Quit is answered Yes; exit status 0.
int designer_main(int argc, char** argv);

// Opens (or brings to the front) and redraws the " Current Settings " window; with the flag
// clear, closes it.
void show_status(bool shown);

// Quit: asks first, and whether to save changes; the menu ends unless the answer was No.
void quit_designer();

// The status window redrawn and the items made available as the state now stands: what every
// command that changes the state does last.
void refresh_status();

// Makes the menu items selectable or not as the state allows; the menu redraws them at once.
void update_availability();

} // namespace designer
