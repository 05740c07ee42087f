// The words for each way a presentation file can be damaged.
#include "core/read_fault.h"

#include <cstdio>

#include "core/lvp_format.h"

namespace core {

// A null `fault` is allowed and makes the call do nothing, so a caller that wants no details can
// pass none. Otherwise all three fields are overwritten, and a later fault replaces an earlier
// one.
void note_fault(ReadFault* fault, ReadFault::Kind kind, long at, int byte) {
    if (!fault) return;
    fault->kind = kind;
    fault->at = at;
    fault->byte = byte;
}

void note_field_fault(ReadFault* fault, FILE* f, long record_at) {
    // The end-of-file mark is set by the read that ran out of bytes and cleared by a seek, so this
    // must be called before the stream is moved. A cut is placed where the stream stopped, a long
    // text at its record's start.
    if (std::feof(f))
        note_fault(fault, ReadFault::Kind::CutShort, std::ftell(f));
    else
        note_fault(fault, ReadFault::Kind::TextTooLong, record_at);
}

std::string describe_read_fault(const ReadFault& fault) {
    // Short enough that the file's name and these words fit the designer's error box.
    char words[96];
    switch (fault.kind) {
    case ReadFault::Kind::None:
        return "no fault";
    case ReadFault::Kind::NotPresentation:
        return "not a presentation file";
    case ReadFault::Kind::CutShort:
        std::snprintf(words, sizeof words, "cut short at byte %ld", fault.at);
        return words;
    case ReadFault::Kind::NoRecord:
        // The mask keeps the byte to two hex digits even when the int is negative: 65 is shown as
        // 0x41, -1 as 0xFF.
        std::snprintf(words, sizeof words, "byte %ld holds 0x%02X, which opens no record", fault.at,
                      fault.byte & 0xFF);
        return words;
    case ReadFault::Kind::ControlBeforeSlide:
        std::snprintf(words, sizeof words, "a control at byte %ld comes before any slide",
                      fault.at);
        return words;
    case ReadFault::Kind::TextTooLong:
        // The buffer also has to hold the closing zero, so the longest text is one character less
        // than its size.
        std::snprintf(words, sizeof words, "a text longer than %zu characters at byte %ld",
                      lvp::kTextBufferSize - 1, fault.at);
        return words;
    case ReadFault::Kind::TooManySlides:
        return "Too many slides: a presentation holds at most 32,767.";
    case ReadFault::Kind::OutOfMemory:
        return "not enough memory to read it";
    }
    return "damaged";
}

std::string damaged_file_message(const std::string& path, const ReadFault& fault) {
    return path + ": " + describe_read_fault(fault);
}

} // namespace core
