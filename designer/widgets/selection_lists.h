// The presentation's slides and one slide's controls offered in a pick list.
#pragma once

#include <cstddef>
#include <cstdint>

namespace core {
struct Slide;
} // namespace core

namespace designer {

class ListedSlides;

// Buffers that the lists fill: a slide's whole file name, and a control's item text.
inline constexpr size_t kSlideNameSize = 120;
inline constexpr size_t kControlTextSize = 80;

// The slides by their file names, each line made only when the list shows it. The chosen slide's
// number, with its file name copied into `name` (kSlideNameSize bytes); 0 when there are no
// slides, -1 when cancelled.
int16_t select_slide(const ListedSlides& listed, char* name);

// The slide's controls by their descriptions (link targets named from the listed slides). The
// chosen control's number, with its item text copied into `text` (kControlTextSize bytes); 0
// when there are none, no memory, or cancelled.
int16_t select_control(const ListedSlides& listed, const core::Slide& slide, char* text);

} // namespace designer
