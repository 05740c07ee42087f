// Drawing an AutoCAD slide from a stream, stretched over the whole screen.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>

namespace show {

// Reads one slide from the stream's current position and draws it; stops after its end record
// (or at the end of the stream) and leaves the stream there. A negative colour draws in the
// slide's own colours, 0 or more draws everything in that screen colour.
void draw_slide(FILE* stream, int16_t colour);

// Reads one slide from the stream's current position without drawing it; true when it ends
// with its end record, so that it is whole (a file still being written is not).
bool slide_is_whole(FILE* stream);

// The same for a slide's bytes in memory, as a loaded show gives them: drawn from exactly the
// bytes that were checked.
void draw_slide(std::string_view bytes, int16_t colour);
bool slide_is_whole(std::string_view bytes);

} // namespace show
