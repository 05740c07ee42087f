// Fuzz target: the compiler's record walk. Whatever presentation the bytes describe, written
// compiled, the k-th walk must land on the k-th slide record's data position.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "core/binary_io.h"
#include "core/error_report.h"
#include "core/presentation.h"
#include "core/presentation_reader.h"
#include "core/presentation_writer.h"
#include "core/slide_records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string name = "/tmp/lumivox-walk-" + std::to_string(getpid());
    FILE* f =
        size ? fmemopen(const_cast<uint8_t*>(data), size, "rb") : std::fopen("/dev/null", "rb");
    if (!f) return 0;
    core::Presentation presentation;
    int16_t count = core::read_presentation_stream(presentation, f);
    core::close_presentation_file(presentation);
    if (count > 0) {
        // Distinct data positions, so that landing on the wrong record shows.
        int32_t mark = 0x01C2C2C2;
        for (core::Slide* s = presentation.slides; s; s = s->next)
            s->data_offset = mark++;
        core::Report report;
        if (!core::write_presentation(presentation, name.c_str(), true, false, report))
            std::abort();
        int32_t search = 1;
        for (const core::Slide* s = presentation.slides; s; s = s->next) {
            search = core::find_offset_field(presentation, search);
            int32_t value = 0;
            if (search < 0 || !core::read_i32(presentation.file, value) || value != s->data_offset)
                std::abort();
        }
        core::close_presentation_file(presentation);
        std::remove((name + ".LVP").c_str());
    }
    core::free_presentation(presentation);
    presentation.compiled = false;
    return 0;
}
