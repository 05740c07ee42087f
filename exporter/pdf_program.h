// lumipdf: a presentation as a PDF whose areas are links.
#pragma once

namespace exporter {

// The whole program: reads its arguments, writes the PDF; the exit status.
int pdf_main(int argc, char** argv);

} // namespace exporter
