// The presentation reader: header skipped, records read in file order, compiled mark noted.
#include "core/presentation_reader.h"

#include <cctype>
#include <cstdint>
#include <new>
#include <string>

#include "core/binary_io.h"
#include "core/error_report.h"
#include "core/help_topics.h"
#include "core/lvp_records.h"
#include "core/path_utils.h"
#include "core/presentation.h"
#include "core/presentation_names.h"
#include "core/read_fault.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/host_files.h"
#include "platform/dos/own_executable.h"

namespace core {

namespace {

int16_t fail_and_close(Presentation& p) {
    close_presentation_file(p);
    return -1;
}

int16_t out_of_memory(Presentation& p, ReadFault* fault) {
    note_fault(fault, ReadFault::Kind::OutOfMemory, 0);
    return fail_and_close(p);
}

} // namespace

int16_t read_presentation_stream(Presentation& p, FILE* f, ReadFault* fault) {
    using Kind = ReadFault::Kind;
    p.slides = nullptr;
    p.file = f;
    uint8_t format = 0;
    if (!lvp::skip_to_start_tag(f) || !read_u8(f, format) || format != lvp::kFormatTag) {
        note_fault(fault, Kind::NotPresentation, 0);
        return -1;
    }
    if (!read_i16(f, p.first_slide)) {
        note_fault(fault, Kind::CutShort, std::ftell(f));
        return fail_and_close(p);
    }

    ListBuilder lists(p);
    int16_t count = 0;
    char text[lvp::kTextBufferSize];
    // Where each record begins, counted from the sizes of the records read rather than asked of
    // the stream, which would cost a system call a record.
    long record_at = std::ftell(f);
    for (;;) {
        int tag = getc_unlocked(f);
        if (tag == EOF) {
            note_fault(fault, Kind::CutShort, record_at);
            return fail_and_close(p);
        }
        if (tag == lvp::kEndTag) {
            if (getc_unlocked(f) == lvp::kCompiledTag) {
                p.compiled = true;
                return count;
            }
            close_presentation_file(p);
            return count;
        }
        if (tag == lvp::kSlideTag) {
            // The count is a 16-bit number in every interface that returns it: a presentation
            // with more slides is refused rather than counted wrong.
            if (count == INT16_MAX) {
                note_fault(fault, Kind::TooManySlides, record_at);
                return fail_and_close(p);
            }
            Slide* slide = new (std::nothrow) Slide;
            if (!slide) return out_of_memory(p, fault);
            lists.add_slide(slide);
            ++count;
            if (!lvp::read_slide_fields(f, *slide, text)) {
                note_field_fault(fault, f, record_at);
                return fail_and_close(p);
            }
            slide->file_name = duplicate_text(text);
            if (!slide->file_name) return out_of_memory(p, fault);
            record_at += lvp::record_size(tag, text);
            continue;
        }
        // A control before any slide has nothing to belong to: the file is rejected like a
        // byte that opens no record.
        if (!lvp::is_control_tag(tag)) {
            note_fault(fault, Kind::NoRecord, record_at, tag);
            return fail_and_close(p);
        }
        if (!lists.current_slide()) {
            note_fault(fault, Kind::ControlBeforeSlide, record_at);
            return fail_and_close(p);
        }
        Control* control = new (std::nothrow) Control;
        if (!control) return out_of_memory(p, fault);
        control->kind = static_cast<int16_t>(tag);
        lists.add_control(control);
        if (!lvp::read_control_fields(f, *control, text)) {
            note_field_fault(fault, f, record_at);
            return fail_and_close(p);
        }
        if (lvp::control_payload(tag) == lvp::ControlPayload::Command) {
            control->command = duplicate_text(text);
            if (!control->command) return out_of_memory(p, fault);
        }
        record_at += lvp::record_size(tag, text);
    }
}

int16_t read_presentation(Presentation& p, const char* name, int32_t embedded_offset,
                          Report& report) {
    p.slides = nullptr;
    std::string shown;
    FILE* f = nullptr;
    close_presentation_file(p);
    if (embedded_offset > 0) {
        shown = platform::dos::own_executable_path();
        f = std::fopen(platform::dos::own_executable_handle(), "rb");
    } else {
        shown = presentation_to_read(name ? name : "");
        f = platform::dos::open_file(shown, "rb");
    }
    if (!f) {
        // "Can't find" only for a file that is not there: one that is there but cannot be read
        // (a folder, a device, no permission) needs another remedy, which its reason names.
        bool missing = true;
        const std::string reason =
            embedded_offset > 0
                ? platform::dos::last_failure()
                : platform::dos::unreadable_reason(platform::dos::host_path(shown), missing);
        report = {Report::Kind::Failure,
                  missing || reason.empty()
                      ? "Can't find file: " + upper_case(shown)
                      : "Can't read file: " + upper_case(shown) + ": " + reason,
                  help_number(HelpTopic::FileNotFound)};
        return -1;
    }
    ReadFault fault;
    if (embedded_offset > 0 && std::fseek(f, embedded_offset, SEEK_SET) != 0) {
        p.file = f;
        fault.kind = ReadFault::Kind::CutShort;
    }
    int16_t count =
        fault.kind == ReadFault::Kind::None ? read_presentation_stream(p, f, &fault) : -1;
    // The file stays unread silently in the old programs; a user needs to know which file and
    // what is wrong with it.
    if (count < 0 && fault.kind == ReadFault::Kind::OutOfMemory)
        report = {Report::Kind::Failure, "Not enough memory.",
                  help_number(HelpTopic::NotEnoughMemory)};
    else if (count < 0 && fault.kind != ReadFault::Kind::None)
        report = {Report::Kind::Damage, damaged_file_message(shown, fault),
                  help_number(HelpTopic::FileNotFound)};
    return count;
}

} // namespace core
