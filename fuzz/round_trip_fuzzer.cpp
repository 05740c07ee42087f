// Fuzz target: the text forms' round trip. The first byte chooses a slide (a valid header of
// the level and byte order it says, then the rest as records), a presentation (the rest as the
// file), or the rest as the lines of a text form of either; whatever -d prints must parse back
// to exactly the bytes it was printed from, and a text that parses writes a file that does.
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

std::vector<std::string> lines_of(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// Text that parses into a slide: the slide printed parses back to the same bytes.
void slide_text_round_trip(const uint8_t* data, size_t size) {
    tools::SlideTextParser parser;
    std::string error;
    for (const std::string& line : lines_of(data, size))
        if (!parser.line(line, error)) return;
    if (!parser.finish(error)) return;
    std::ostringstream out;
    if (!tools::print_slide_text(parser.bytes(), out, error)) std::abort();
    tools::SlideTextParser again;
    for (const std::string& line :
         lines_of(reinterpret_cast<const uint8_t*>(out.str().data()), out.str().size()))
        if (!again.line(line, error)) std::abort();
    if (!again.finish(error) || again.bytes() != parser.bytes()) std::abort();
}

// Text that parses into a presentation: its file printed and parsed gives the same file.
void presentation_text_round_trip(const uint8_t* data, size_t size) {
    std::vector<uint8_t> file;
    {
        core::Presentation p;
        tools::PresentationTextParser parser(p);
        std::string error;
        bool parsed = true;
        for (const std::string& line : lines_of(data, size))
            if (!(parsed = parser.line(line, error))) break;
        if (parsed) file = parser.bytes();
        core::free_presentation(p);
    }
    if (!file.empty()) presentation_round_trip(file.data(), file.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    if (data[0] & 1)
        slide_round_trip(data + 1, size - 1, data[0]);
    else if (!(data[0] & 2))
        presentation_round_trip(data + 1, size - 1);
    else if (data[0] & 4)
        slide_text_round_trip(data + 1, size - 1);
    else
        presentation_text_round_trip(data + 1, size - 1);
    return 0;
}
