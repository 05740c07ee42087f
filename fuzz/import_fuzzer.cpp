// Fuzz target: sldimport's readers on arbitrary bytes. The first byte chooses the name the bytes
// come under (so the DXF reader is tried on what its extension sends it, too) and the options;
// whatever is read must paint a canvas that becomes a slide of whole rectangles.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "importer/fill_splitter.h"
#include "importer/source_kind.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const char* const kNames[] = {"in.svg", "in.dxf", "in.png", "in"};
    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    importer::ImportOptions options;
    options.stretch = data[0] & 4;
    options.colours = data[0] & 8 ? importer::Colours::Cad256 : importer::Colours::Vga16;
    importer::Canvas canvas;
    importer::LeftOut left_out;
    std::string error;
    if (!importer::import_source(kNames[data[0] & 3], bytes, options, canvas, left_out, error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    for (const importer::Block& b : importer::split_into_blocks(canvas))
        if (b.x1 > b.x2 || b.y1 > b.y2 || b.x1 < 0 || b.y2 >= importer::Canvas::kHeight)
            std::abort();
    importer::slide_of(canvas);
    return 0;
}
