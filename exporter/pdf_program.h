// lumipdf: a presentation as a PDF whose areas are links.
#pragma once

#include "core/presentation.h"

namespace exporter {

// The whole program on the presentation it reads into `p`: its arguments, the PDF; the exit
// status.
int pdf_main(core::Presentation& p, int argc, char** argv);

} // namespace exporter
