// The constants of the help file format, shared by the help window's reader and the builder.
#pragma once

#include <cstddef>
#include <cstdint>

namespace designer::help {

// The first line starts with this (either case); the index follows its line feed.
inline constexpr char kIndexMark[] = "*I";
// A line starting with one of these (either case) ends a page, or a page and the category.
inline constexpr char kPageMark[] = "*P";
inline constexpr char kEndMark[] = "*E";

// One index record: the category number, its name (zero-terminated within 30 bytes) and the
// file offset of its first text line; a record whose offset is -1 ends the index.
inline constexpr size_t kRecordSize = 36;
inline constexpr size_t kNameSize = 30;
inline constexpr size_t kNameAt = 2;
inline constexpr size_t kOffsetAt = 32;
inline constexpr int32_t kIndexEnd = -1;

// Text lines are read at most this many characters at a time.
inline constexpr size_t kLineLength = 79;

// A caret opens and closes a cross-reference; a doubled one stands for itself.
inline constexpr char kReference = '^';
// The cross-reference that leaves help instead of naming a category.
inline constexpr char kStartReference[] = "Start Lumivox";

} // namespace designer::help
