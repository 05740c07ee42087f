// Slides drawn ahead for the page: the player's own pixels of a slide, packed, where they are
// smaller than the slide's vectors, so that a large slide costs the page what it shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace web {

// What a frame holds where the slide draws nothing: the screen under it stays as it was.
inline constexpr uint8_t kUntouched = 16;

// The slide's pixels on the page's screen (640 x 480, the 16 VGA colours), one byte each: the
// screen colour the player leaves there, or kUntouched. nullopt when the picture would depend
// on the screen it is drawn on: a slide that draws before naming a colour draws in the colour
// the one before it left.
std::optional<std::vector<uint8_t>> drawn_frame(std::string_view slide);

// A frame in the zlib format that browsers unpack themselves; empty when it takes more than
// `limit` bytes, found without packing the rest.
std::string packed_frame(const std::vector<uint8_t>& frame, size_t limit = SIZE_MAX);

// The packed frame to put in the page in place of the slide's bytes, when there is one and it
// is the smaller.
std::optional<std::string> smaller_frame(std::string_view slide);

} // namespace web
