// Drawing an AutoCAD slide from a stream, stretched over the whole screen.
#pragma once

#include <cstdint>
#include <cstdio>

namespace show {

// Reads one slide from the stream's current position and draws it; stops after its end record
// (or at the end of the stream) and leaves the stream there. A negative colour draws in the
// slide's own colours, 0 or more draws everything in that screen colour.
void draw_slide(FILE* stream, int16_t colour);

// Reads one slide from the stream's current position without drawing it; true when it ends
// with its end record, so that it is whole (a file still being written is not).
bool slide_is_whole(FILE* stream);

} // namespace show
