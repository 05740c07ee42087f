// One slide written as a vector picture: SVG or PDF.
#pragma once

#include <cstdio>
#include <string>

#include "exporter/slide_vectors.h"

namespace exporter {

enum class PictureFormat { Svg, Pdf };

// The vector format a file name's extension asks for (".svg", ".pdf", in any case); false for
// any other name.
bool picture_format_of(const std::string& path, PictureFormat& format);

// Writes the slide at the stream's position as a picture of the screen's size into `out`;
// false when a write failed (the caller's file is then incomplete).
bool write_slide_picture(FILE* slide, const Screen& screen, PictureFormat format, FILE* out);

} // namespace exporter
