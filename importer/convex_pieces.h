// A region of closed rings as the convex fills a slide can hold: each of at most 10 vertices,
// together covering the region exactly, holes and overlaps taken by the fill rule.
#pragma once

#include <cstddef>
#include <vector>

#include "importer/canvas.h"

namespace importer {

// The region's pieces, their points on a grid of `unit` (the slide's unit, in the rings' units):
// the region is cut into slabs between the y values of its vertices and of its edges'
// crossings, each slab's inside spans are trapezoids, and a trapezoid that continues one above
// it joins it while they stay convex and within 10 vertices. None when the region would take
// more than `most_vertices` vertices in all. What lies below `bottom` is left out.
std::vector<Ring> convex_pieces(const std::vector<Ring>& rings, FillRule rule, double unit,
                                double bottom, size_t most_vertices);

// Rings whose union (by the non-zero rule) is the stroke of the runs `half` pixels either side,
// with round caps and joins, within `tolerance`: a rectangle along each segment, a disc at each
// point where the runs turn so far that a bevel would stray further (a bevel elsewhere), all
// turning the same way. None when they would take more than `most_points`.
std::vector<Ring> round_stroke_parts(const std::vector<Ring>& runs, double half, double tolerance,
                                     size_t most_points);

} // namespace importer
