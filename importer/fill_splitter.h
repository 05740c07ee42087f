// Any painted region into slide fills of at most 10 vertices that together cover exactly its
// pixels, and the canvas as a slide.
#pragma once

#include <cstdint>
#include <vector>

#include "importer/canvas.h"
#include "tools/sld_writer.h"

namespace importer {

// A rectangle of pixels, both corners inside, in screen rows and columns.
struct Block {
    int x1, y1, x2, y2;
    int colour;
};

// The canvas's painted pixels as rectangles, each colour's covering exactly its pixels: runs of
// a row, merged with the same run of the rows below.
std::vector<Block> split_into_blocks(const Canvas& canvas);

// The slide of the canvas: 640 x 480 extents, each block a fill of 4 vertices in its colour,
// then the lines as vectors; no colour record is repeated.
tools::SldBytes slide_of(const Canvas& canvas);

} // namespace importer
