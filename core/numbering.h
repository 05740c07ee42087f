// Numbers for new slides and controls: the lowest free one, found in one pass, and the limits
// a presentation file can hold.
#pragma once

#include <array>
#include <cstdint>

#include "core/presentation.h"

namespace core {

// Counts and numbers are 16-bit everywhere a presentation is read: a presentation holds at most
// this many slides, a slide this many controls, and numbers run from 1 to this.
inline constexpr int kMostNumbers = 32767;

// The positive 16-bit numbers taken so far.
class FreeNumbers {
  public:
    // Marks a number as taken; numbers below 1 are never given out and are ignored.
    void take(int16_t number);
    // The lowest positive number not taken, or 0 when all 32,767 are.
    int16_t lowest() const;

  private:
    std::array<uint64_t, 512> m_taken{};
};

// The lowest free number of a list of `count` items whose numbers `numbers` took; 0 when the
// list already holds as many items as a file can.
int16_t free_number(const FreeNumbers& numbers, int count);

// The lowest positive number no slide has; 0 when the presentation already holds as many
// slides as a file can (no number is then given, whatever is free).
int16_t free_slide_number(const Presentation& p);

// The lowest positive number no control of the slide has; 0 when the slide already holds as
// many controls as a file can.
int16_t free_control_number(const Slide& slide);

} // namespace core
