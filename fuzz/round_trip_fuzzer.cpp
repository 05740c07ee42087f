// Fuzz target: the text forms' round trip. The first byte chooses a slide (a valid header of
// the level and byte order it says, then the rest as records) or a presentation (the rest as
// the file); whatever -d prints must parse back to exactly the bytes it was printed from.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "core/presentation.h"
#include "tools/presentation_text_form.h"
#include "tools/slide_text_form.h"

namespace {

void slide_round_trip(const uint8_t* data, size_t size, uint8_t choice) {
    std::vector<uint8_t> slide =
        tools::SldBytes().header(639, 479, (choice & 2) ? 1 : 2, (choice & 4) != 0).bytes();
    slide.insert(slide.end(), data, data + size);
    std::ostringstream out;
    std::string error;
    if (!tools::print_slide_text(slide, out, error)) std::abort();
    tools::SlideTextParser parser;
    std::istringstream in(out.str());
    std::string line;
    while (std::getline(in, line))
        if (!parser.line(line, error)) std::abort();
    if (!parser.finish(error) || parser.bytes() != slide) std::abort();
}

void presentation_round_trip(const uint8_t* data, size_t size) {
    std::vector<uint8_t> file(data, data + size);
    std::ostringstream out;
    std::string error;
    bool compiled = false;
    if (!tools::print_presentation_text(file, out, error, compiled) || compiled) return;
    core::Presentation p;
    {
        tools::PresentationTextParser parser(p);
        std::istringstream in(out.str());
        std::string line;
        while (std::getline(in, line))
            if (!parser.line(line, error)) std::abort();
        if (parser.bytes() != file) std::abort();
    }
    core::free_presentation(p);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    if (data[0] & 1)
        slide_round_trip(data + 1, size - 1, data[0]);
    else
        presentation_round_trip(data + 1, size - 1);
    return 0;
}
