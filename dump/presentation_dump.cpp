// The dump's listing loop: each record printed as soon as it is read, damage shown where it is.
#include "dump/presentation_dump.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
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

// The heap a record of `bytes` takes in the C library's allocator on this machine: its size
// and the allocator's word before it, in steps of 16, never under 32 bytes.
size_t heap_block(size_t bytes) {
    return std::max<size_t>(32, (bytes + sizeof(size_t) + 15) & ~size_t{15});
}

// The memory the lists of the records would take, less 15 as the listing has always shown it;
// an empty listing shows 0 rather than a wrapped-around figure. The records are listed as they
// are read and not kept (a file of a million slides would take half a gigabyte): the figure is
// counted from what a loaded presentation holds for them, which is what the heap grew by when
// the listing kept them.
class CoreFigure {
  public:
    void slide(const char* name) { m_bytes += heap_block(sizeof(Slide)) + text(name); }
    void control(const char* command) {
        m_bytes += heap_block(sizeof(Control)) + (command ? text(command) : 0);
    }
    uint32_t approximate() const { return m_bytes > 15 ? static_cast<uint32_t>(m_bytes - 15) : 0; }

  private:
    static size_t text(const char* t) { return heap_block(std::strlen(t) + 1); }
    size_t m_bytes = 0;
};

// Why a record's fields could not be read: the file ended ("Bad Code: -1", the end-of-file
// code, as the listing has always said), or a text ran past its 119 characters.
const char* field_error(FILE* f) {
    return std::feof(f) ? "\nBad Code: -1"
                        : "\nText too long: names and commands hold at most 119 characters.";
}

int list_records(FILE* f, FILE* out, core::ReadFault* fault) {
    using Kind = core::ReadFault::Kind;
    // What later lines need of earlier records: whether a slide came (a control belongs to it),
    // how many (past 16 bits no other program counts), and the core figure.
    const core::Presentation no_names;
    long slide_count = 0;
    long too_many_at = 0;
    CoreFigure core_used;
    Slide slide;
    Control control;
    char text[core::lvp::kTextBufferSize];
    // Counted from the records' sizes: asking the stream would cost a system call a record.
    long record_at = std::ftell(f);
    for (;;) {
        int tag = getc_unlocked(f);
        if (tag == core::lvp::kEndTag) {
            std::fputs("\n", out);
            if (getc_unlocked(f) == core::lvp::kCompiledTag) std::fputs("\nFile is compiled.", out);
            std::fclose(f);
            std::fprintf(out, "\nApproximate core: %lu.",
                         static_cast<unsigned long>(core_used.approximate()));
            std::fputs("\n\nLumivox 1.00\n", out);
            // The listing shows every slide, but no other program can count past 16 bits.
            if (slide_count > INT16_MAX) {
                core::note_fault(fault, Kind::TooManySlides, too_many_at);
                return 1;
            }
            return 0;
        }
        if (tag == core::lvp::kSlideTag) {
            if (++slide_count == INT16_MAX + 1L) too_many_at = record_at;
            if (!core::lvp::read_slide_fields(f, slide, text)) {
                core::note_field_fault(fault, f, record_at);
                return stop(f, out, field_error(f));
            }
            core_used.slide(text);
            std::fprintf(out, "\nSlide(%d): %s", slide.number, core::printable(text).c_str());
            record_at += core::lvp::record_size(tag, text);
            continue;
        }
        // A control before any slide has nowhere to belong, like a byte that opens no record.
        if (!core::lvp::is_control_tag(tag) || slide_count == 0) {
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
        control = Control{};
        control.kind = static_cast<int16_t>(tag);
        if (!core::lvp::read_control_fields(f, control, text)) {
            core::note_field_fault(fault, f, record_at);
            return stop(f, out, field_error(f));
        }
        const bool command = core::lvp::control_payload(tag) == core::lvp::ControlPayload::Command;
        control.command = command ? text : nullptr;
        core_used.control(control.command);
        // Targets are listed by number: the description needs no other record.
        std::fprintf(out, "\n (%d)%s", control.number,
                     core::printable(core::describe_control(no_names, &control, false)).c_str());
        control.command = nullptr;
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

int dump_main(const std::string& name) {
    std::fputs("Lumivox Presentation Dump", stdout);
    std::string path = core::presentation_to_read(name);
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
