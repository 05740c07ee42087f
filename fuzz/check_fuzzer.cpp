// Fuzz target: lumicheck's rules and its map on whatever presentation the reader makes of
// arbitrary bytes (slide files are looked for and not found, compiled data is read from them).
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "checker/link_check.h"
#include "checker/link_graph.h"
#include "core/loaded_show.h"
#include "core/presentation.h"
#include "core/presentation_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* f =
        size ? fmemopen(const_cast<uint8_t*>(data), size, "rb") : std::fopen("/dev/null", "rb");
    if (!f) return 0;
    core::Presentation presentation;
    if (core::read_presentation_stream(presentation, f) >= 0) {
        core::LoadedShow show(presentation);
        show.adopt("/nonexistent/FUZZ");
        std::vector<checker::Finding> findings = checker::check_presentation(show);
        for (const checker::Finding& finding : findings)
            if (checker::finding_line(presentation, finding).empty()) std::abort();
        if (checker::link_graph(presentation, findings).rfind("digraph show {", 0) != 0)
            std::abort();
    }
    core::free_presentation(presentation);
    core::close_presentation_file(presentation);
    presentation.compiled = false;
    return 0;
}
