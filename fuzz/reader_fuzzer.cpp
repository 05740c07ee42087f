// Fuzz target: the presentation reader on arbitrary bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/presentation.h"
#include "core/presentation_reader.h"

// Walks the lists the reader built and aborts where they contradict its result: a count of zero or
// more must equal the number of linked slides, and an empty command string is accepted only on
// kinds 0xC5 and 0xC6.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // fmemopen may refuse a size of zero, so empty input comes from /dev/null.
    FILE* f =
        size ? fmemopen(const_cast<uint8_t*>(data), size, "rb") : std::fopen("/dev/null", "rb");
    if (!f) return 0;
    core::Presentation presentation;
    int16_t count = core::read_presentation_stream(presentation, f);
    int walked = 0;
    for (const core::Slide* s = presentation.slides; s; s = s->next, ++walked)
        for (const core::Control* c = s->controls; c; c = c->next)
            if (c->command && !c->command[0] && c->kind != 0xC5 && c->kind != 0xC6) std::abort();
    if (count >= 0 && count != walked) std::abort();
    core::free_presentation(presentation);
    core::close_presentation_file(presentation);
    presentation.compiled = false;
    return 0;
}
