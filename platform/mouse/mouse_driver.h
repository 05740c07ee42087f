// The mouse driver (interrupt 0x33, functions 0 to 6), served by the host's pointer.
#pragma once

#include <cstdint>

namespace platform::mouse {

struct Registers {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
};

// One driver call: AX holds the function number; the registers come back as the driver left
// them. Function 0 answers AX = 0 when no driver is installed (no pointer, or LUMIVOX_MOUSE=none).
void mouse_interrupt(Registers& r);

// Takes in what the pointing device and the keyboard did, sleeping until something happens
// when nothing has: the one call a loop that polls the buttons makes on each pass.
void wait_for_input();

// Forgets the presses and releases not yet asked for, without taking in new input.
void clear_button_counters();

// The screen the positions are clamped to: the graphics mode's pixels, or 79 x 24 in text mode.
void set_screen_limits(int max_x, int max_y);

// The pointer is at a place it was not moved to: it entered the window, or a terminal reported
// it for the first time. The position changes, and readers of movement start again from there.
void pointer_placed(int x, int y);
// True when a press or release happened that no query has read yet.
bool button_events_pending();

// How many times the pointer was placed so far.
uint32_t placements();

// The buttons as the pointing device holds them now (bit 0 left, bit 1 right), after a time in
// which its reports may have been missed; no press or release is counted.
void buttons_held(int mask);

// What a display reports of its pointing device, in framebuffer pixels; buttons 0 left, 1 right.
void pointer_moved(int x, int y);
void button_changed(int button, bool down);

} // namespace platform::mouse
