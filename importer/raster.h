// What a renderer or a picture decoder gives: the screen's pixels in colour and coverage, before
// they become slide colours.
#pragma once

#include <cstdint>
#include <vector>

#include "importer/canvas.h"
#include "importer/import_options.h"

namespace importer {

// One pixel a cell of the canvas, as cairo keeps them: 0xAARRGGBB, the colour premultiplied by
// its coverage.
struct Raster {
    explicit Raster(const Canvas& canvas)
        : width(canvas.width()), height(canvas.height()),
          argb(static_cast<size_t>(width) * height, 0) {}
    int width, height;
    std::vector<uint32_t> argb;
    uint32_t& at(int x, int y) { return argb[static_cast<size_t>(y) * width + x]; }
};

// Paints the raster on the canvas: each pixel laid over the background (black, as the player's
// screen, when none is asked for; pixels less than half covered, or half as much as the most
// covered one, are then left unpainted) and
// mapped to the nearest slide colour. The photographic parts (pixels of a colour no large region
// has, or that changes from their neighbours' in some direction) of a picture that is not a flat
// drawing are dithered by error diffusion at 16 colours unless the options turn it off; it tells
// whether it dithered.
bool paint_raster(const Raster& raster, const ImportOptions& options, Canvas& canvas);

} // namespace importer
