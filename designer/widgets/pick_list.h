// The designer's one selection widget: a framed list in as many columns as fit, chosen from
// with the keyboard or the mouse.
#pragma once

#include <cstdint>
#include <functional>

namespace designer {

// Opens the list over the frame top..bottom, left..right and returns the chosen index, or -1:
// error code 1 when cancelled (Esc, right button), 8 when the longest item does not fit, or the
// kit's code when the window cannot be opened. `on_open` (or null) runs right after the window
// opens, to title it. The window is closed again before the call returns.
int16_t pick_list(int top, int left, int bottom, int right, int box_type, uint8_t border_colour,
                  uint8_t normal_colour, uint8_t bar_colour, const char* const* items,
                  int16_t initial, void (*on_open)());

// Items that are made only when the list needs them: the list asks for the lines of the rows it
// draws (and, while the user types a name, for the lines it searches), so that opening a list of
// any length costs what its one page costs. `width` is the longest line's length; `line` gives
// item `index` (0 to count - 1), its text valid until the next call.
struct PickItems {
    int count = 0;
    int width = 0;
    std::function<const char*(int index)> line;
};

// The same list over items made on demand.
int16_t pick_list(int top, int left, int bottom, int right, int box_type, uint8_t border_colour,
                  uint8_t normal_colour, uint8_t bar_colour, const PickItems& items,
                  int16_t initial, void (*on_open)());

// The same list for a question's answers, in a single-line frame with the bar on the first:
// a letter or digit that begins an answer chooses it at once, as Enter on it would.
int16_t pick_answer(int top, int left, int bottom, int right, uint8_t border_colour,
                    uint8_t normal_colour, uint8_t bar_colour, const char* const* items);

} // namespace designer
