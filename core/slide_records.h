// Placing slide data after a compiled presentation: the offset fields and the slide files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace core {

struct Presentation;
class LoadedShow;
struct Report;

// What the programs say when the slides would end past the largest data position the format
// can hold.
inline constexpr const char* kTooLargeMessage =
    "\nToo large: the slides would end past 2,147,483,647 bytes, the most a presentation can "
    "hold.\n";

// Returns the file position of the data_offset field of the next slide record in p's `file` and
// leaves the stream there; -1 when there is none. `position` is where the presentation starts
// (before its header), or the field that the previous call returned. Records are walked by their
// lengths, so a 0xC2 byte inside a field is never taken for a slide record.
int32_t find_offset_field(const Presentation& p, int32_t position);

// Appends the bytes of each of p's slides, as `show` gives them, to the end of p's `file` and
// writes its position into the slide's record, telling `including` each file as found on the
// host before its bytes go in; `search_start` is where the presentation starts. False, with
// `report` saying why, when a slide cannot be read or `output` cannot be written.
bool append_slide_files(Presentation& p, LoadedShow& show, int32_t search_start, const char* output,
                        const std::function<void(const std::string&)>& including, Report& report);

// The data_offset fields of all of p's slides, in list order, walked from where the presentation
// starts; empty when the records cannot be walked.
std::vector<int32_t> collect_offset_fields(const Presentation& p, int32_t start);

// Writes each value into its field (positions from collect_offset_fields) and leaves the stream
// at its end; false when the file cannot be written.
bool write_offset_fields(FILE* f, const std::vector<int32_t>& fields,
                         const std::vector<int32_t>& values);

} // namespace core
