// What is wrong with a presentation file that cannot be read, in words a user can act on.
#pragma once

#include <cstdio>
#include <string>

namespace core {

// Why a read of a presentation stopped; `at` is the position in the file it concerns.
struct ReadFault {
    enum class Kind {
        None,
        NotPresentation,    // no start mark: another kind of file
        CutShort,           // the file ends inside a record or where one should begin
        NoRecord,           // a byte where a record should begin opens none
        ControlBeforeSlide, // a control record with no slide before it
        TextTooLong,        // a name or command past its 119 characters
        TooManySlides,      // more slides than a 16-bit count holds
        OutOfMemory,        // no memory for a record: the file may be sound
    };
    Kind kind = Kind::None;
    long at = 0;
    int byte = 0; // for NoRecord: the byte found
};

// Notes a fault met at the stream's current position (CutShort, TextTooLong) or at `at`.
void note_fault(ReadFault* fault, ReadFault::Kind kind, long at, int byte = 0);

// The fault met while reading a record's fields: a short read or a text that did not fit,
// told apart by the stream's end-of-file mark; `record_at` is where the record began.
void note_field_fault(ReadFault* fault, FILE* f, long record_at);

// The fault in a few words ("cut short at byte 100"), without the file's name.
std::string describe_read_fault(const ReadFault& fault);

// The one line a program gives for a damaged file: "PATH: " and the fault's words.
std::string damaged_file_message(const std::string& path, const ReadFault& fault);

} // namespace core
