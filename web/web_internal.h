// What the page writer's parts share: slide bytes as a stream, and zlib's packing as browsers
// unpack it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace web {

// A stream over bytes in memory, for the slide readers, which take streams; null on failure.
FILE* stream_over(std::string_view bytes);

// The bytes in zlib's format (DecompressionStream("deflate")), packed with zlib's `strategy`;
// empty when they take more than `limit` bytes, found without packing the rest.
std::string zlib_packed(const uint8_t* bytes, size_t size, int strategy, size_t limit = SIZE_MAX);

} // namespace web
