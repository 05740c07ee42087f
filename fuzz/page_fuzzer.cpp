// Fuzz target: lumiweb's page writer on whatever presentation the reader makes of arbitrary
// bytes; a compiled one takes its slide blocks from the same bytes, by the offsets they claim.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/loaded_show.h"
#include "core/presentation.h"
#include "core/presentation_reader.h"
#include "web/web_show.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The writer's messages for slides it cannot find are not what is tested.
    if (!std::freopen("/dev/null", "w", stdout)) return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* f =
        size ? fmemopen(const_cast<uint8_t*>(data), size, "rb") : std::fopen("/dev/null", "rb");
    if (!f) return 0;
    core::Presentation presentation;
    if (core::read_presentation_stream(presentation, f) >= 0) {
        core::LoadedShow show(presentation);
        show.adopt("/nonexistent/FUZZ");
        const std::string page = web::show_page(show, "FUZZ");
        if (!page.empty() && page.find("</html>") == std::string::npos) std::abort();
    }
    core::free_presentation(presentation);
    core::close_presentation_file(presentation);
    presentation.compiled = false;
    return 0;
}
