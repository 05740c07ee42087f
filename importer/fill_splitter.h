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

// The canvas painted in two coats: `under` paints each row in spans of one colour that reach
// over the short runs of other colours between two runs of theirs, and `over` paints those runs
// on top, so that `over` laid on `under` is the canvas. A dithered photograph, whose runs are a
// pixel or two, needs fewer fills so: a span and the runs on it, not every run of both colours.
struct Coats {
    Canvas under, over;
};
Coats in_two_coats(const Canvas& canvas);

// The vertices of a block's fill: one for a pixel, two for a row or a column (the player, every
// sharp output and the web page cover the pixels along them), four for a rectangle.
int vertices_of(const Block& b);

// Slide units to a screen pixel: the slide's coordinates are finer than the screen's, so that
// lines keep where they lie between pixel centres; as many as the 16-bit coordinates allow for
// the canvas, up to this.
constexpr int kMostSlideUnitsPerPixel = 32;
int slide_units_per_pixel(const Canvas& canvas);

// The slide of the canvas: extents of the screen's pixels each slide_units_per_pixel() units wide,
// each block a fill of vertices_of() it in its colour (the canvas's blocks, or those of its two
// coats one after the other, whichever is the smaller slide), then the lines as vectors; no
// colour record is repeated.
tools::SldBytes slide_of(const Canvas& canvas);

} // namespace importer
