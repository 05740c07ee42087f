// Starting the text-window kit: the cell screen, its snapshots, and the mouse in text mode.
#pragma once

namespace platform::textui {

// Sets the kit up on the host's text face (the terminal, the window, or memory). False, after a
// message on standard error, when the host cannot show it (a terminal smaller than 80 x 25).
bool text_kit_init();

// Gives the screen back to the console as it was (also done on every way out); the cell
// screen is kept.
void text_kit_end();

// Shows what changed on the cell screen; the kit calls it before it waits for input.
void present_text();

// True on a monochrome display (text mode 7); set by the backend, and by tests.
bool monochrome();
void set_monochrome(bool on);

} // namespace platform::textui
