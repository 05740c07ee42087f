// The dump's listing loop: each record printed as soon as it is read, damage shown where it is.
#include "dump/presentation_dump.h"

#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <new>
#include <string>

#include "core/binary_io.h"
#include "core/control_description.h"
#include "core/error_report.h"
#include "core/lvp_records.h"
#include "core/path_utils.h"
#include "core/presentation.h"
#include "core/presentation_names.h"
#include "core/read_fault.h"
#include "core/shown_text.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/host_files.h"

namespace dump {

namespace {

using core::Control;
using core::Slide;

int stop(FILE* f, FILE* out, const char* message) {
    std::fputs(message, out);
    std::fclose(f);
    return 1;
}

// The memory the lists took, less 15 as the listing has always shown it; an empty listing
// shows 0 rather than a wrapped-around figure.
uint32_t approximate_core(size_t before) {
    size_t after = platform::dos::heap_in_use();
    size_t growth = after > before ? after - before : 0;
    return growth > 15 ? static_cast<uint32_t>(growth - 15) : 0;
}

// Why a record's fields could not be read: the file ended ("Bad Code: -1", the end-of-file
// code, as the listing has always said), or a text ran past its 119 characters.
const char* field_error(FILE* f) {
    return std::feof(f) ? "\nBad Code: -1"
                        : "\nText too long: names and commands hold at most 119 characters.";
}

int list_records(FILE* f, FILE* out, core::ReadFault* fault) {
    using Kind = core::ReadFault::Kind;
    // The listing's own lists, released when the listing ends whichever way.
    core::OwnedPresentation listing;
    long slide_count = 0;
    long too_many_at = 0;
    core::ListBuilder lists(listing);
    char text[core::lvp::kTextBufferSize];
    const size_t mark = platform::dos::heap_in_use();
    // Counted from the records' sizes: asking the stream would cost a system call a record.
    long record_at = std::ftell(f);
    for (;;) {
        int tag = getc_unlocked(f);
        if (tag == core::lvp::kEndTag) {
            // Measured before the close, which gives back the stream's own buffer.
            uint32_t core_used = approximate_core(mark);
            std::fputs("\n", out);
            if (getc_unlocked(f) == core::lvp::kCompiledTag) std::fputs("\nFile is compiled.", out);
            std::fclose(f);
            std::fprintf(out, "\nApproximate core: %lu.", static_cast<unsigned long>(core_used));
            std::fputs("\n\nLumivox 1.00\n", out);
            // The listing shows every slide, but no other program can count past 16 bits.
            if (slide_count > INT16_MAX) {
                core::note_fault(fault, Kind::TooManySlides, too_many_at);
                return 1;
            }
            return 0;
        }
        if (tag == core::lvp::kSlideTag) {
            Slide* slide = new (std::nothrow) Slide;
            if (!slide) return stop(f, out, "Out of memory... Too many slides!");
            lists.add_slide(slide);
            if (++slide_count == INT16_MAX + 1L) too_many_at = record_at;
            if (!core::lvp::read_slide_fields(f, *slide, text)) {
                core::note_field_fault(fault, f, record_at);
                return stop(f, out, field_error(f));
            }
            slide->file_name = core::duplicate_text(text);
            if (!slide->file_name) return stop(f, out, "Out of memory... Too long file names!");
            std::fprintf(out, "\nSlide(%d): %s", slide->number,
                         core::printable(slide->file_name).c_str());
            record_at += core::lvp::record_size(tag, text);
            continue;
        }
        // A control before any slide has nowhere to belong, like a byte that opens no record.
        if (!core::lvp::is_control_tag(tag) || !lists.current_slide()) {
            if (tag == EOF)
                core::note_fault(fault, Kind::CutShort, record_at);
            else if (!core::lvp::is_control_tag(tag))
                core::note_fault(fault, Kind::NoRecord, record_at, tag);
            else
                core::note_fault(fault, Kind::ControlBeforeSlide, record_at);
            std::fprintf(out, "\nBad Code: %d", tag);
            std::fclose(f);
            return 1;
        }
        Control* control = new (std::nothrow) Control;
        if (!control) return stop(f, out, "Out of memory... Too many controls!");
        control->kind = static_cast<int16_t>(tag);
        lists.add_control(control);
        if (!core::lvp::read_control_fields(f, *control, text)) {
            core::note_field_fault(fault, f, record_at);
            return stop(f, out, field_error(f));
        }
        if (core::lvp::control_payload(tag) == core::lvp::ControlPayload::Command) {
            control->command = core::duplicate_text(text);
            if (!control->command) return stop(f, out, "Out of memory... Too long command names!");
        }
        std::fprintf(out, "\n (%d)%s", control->number,
                     core::printable(core::describe_control(listing, control, false)).c_str());
        record_at += core::lvp::record_size(tag, text);
    }
}

} // namespace

int dump_listing(FILE* f, FILE* out, core::ReadFault* fault) {
    uint8_t format = 0;
    if (!core::lvp::skip_to_start_tag(f) || !core::read_u8(f, format) ||
        format != core::lvp::kFormatTag) {
        core::note_fault(fault, core::ReadFault::Kind::NotPresentation, 0);
        std::fputs("\n", out);
        std::fclose(f);
        return 1;
    }
    int16_t first_slide = 0;
    if (!core::read_i16(f, first_slide)) {
        core::note_fault(fault, core::ReadFault::Kind::CutShort, std::ftell(f));
        return stop(f, out, "\nBad Code: -1");
    }
    std::fprintf(out, "\n\nFirst Slide: %d\n", first_slide);
    return list_records(f, out, fault);
}

int dump_main(int argc, char** argv) {
    std::fputs("Lumivox Presentation Dump", stdout);
    if (argc != 2) {
        std::fputs("\n\nUsage:   LUMIDUMP <infile>\nExample: LUMIDUMP MYFILE\n", stdout);
        return 1;
    }
    std::string path = core::presentation_to_read(argv[1]);
    FILE* f = platform::dos::open_file(path, "rb");
    if (!f) {
        std::printf("\nCan't open file: %s\n", core::upper_case(path).c_str());
        return 1;
    }
    std::printf("\n\nListing file: %s", core::upper_case(path).c_str());
    core::ReadFault fault;
    int status = dump_listing(f, stdout, &fault);
    if (fault.kind != core::ReadFault::Kind::None) {
        // The listing stays as it always was; the reason goes to the standard error.
        core::print_damage(core::damaged_file_message(path, fault).c_str(), 0);
        return 1;
    }
    return status;
}

} // namespace dump
