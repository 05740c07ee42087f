// The pointer on the graphics screen: the mouse driver when there is one, else the keyboard.
#pragma once

#include <cstdint>

namespace show {

// Buttons of the queries.
inline constexpr int16_t kLeftButton = 0;
inline constexpr int16_t kRightButton = 1;
inline constexpr int16_t kEitherButton = 2;

// Sets the pointer up after graphics have started; true when a mouse driver answered. With a
// driver the cursor starts shown at the centre, without one hidden at the top-left corner.
bool mouse_init();
// True when the last mouse_init found a driver (else the keyboard stands in for it).
bool mouse_driver_present();
void mouse_show();
void mouse_hide();
void mouse_get_position(int16_t& x, int16_t& y);
void mouse_set_position(int16_t x, int16_t y);

// True when a press (release) of the button happened since the last query. Without a driver
// the query reads the keyboard: cursor keys move the arrow, Ins and Del are the buttons, and
// any other key is read and dropped.
bool mouse_pressed(int16_t button);
bool mouse_released(int16_t button);
// The same queries with where the last press (release) happened, which is not where the pointer
// is when the whole of a quick drag has come in before the query.
bool mouse_pressed(int16_t button, int16_t& x, int16_t& y);
bool mouse_released(int16_t button, int16_t& x, int16_t& y);

// The press query without waiting for input first: only what has already come in (with the
// keyboard standing in, the key at the front of the queue, if any, is read).
bool mouse_press_taken(int16_t button, int16_t& x, int16_t& y);

// The outline of a box in the current colour, line style and write mode.
void draw_box_outline(int16_t x1, int16_t y1, int16_t x2, int16_t y2);

} // namespace show
