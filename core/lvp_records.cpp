// Record fields in the order and widths of the presentation file format.
#include "core/lvp_records.h"

#include <cstring>

#include "core/binary_io.h"

namespace core::lvp {

// Each reader here expects the stream to stand just past the tag byte, which the caller has
// consumed and judged. The fields read after a control's five words and the bytes record_size
// counts for them both follow control_payload, so a new kind or width must change on both sides
// together. Texts land in the caller's buffer; the records' own pointers are left alone.
bool skip_to_start_tag(FILE* f) {
    for (;;) {
        int c = getc_unlocked(f);
        if (c == EOF) return false;
        if (c == kStartTag) return true;
    }
}

bool read_slide_fields(FILE* f, Slide& slide, char (&name)[kTextBufferSize]) {
    return read_i16(f, slide.number) && read_i32(f, slide.data_offset) &&
           read_text(f, name, sizeof name);
}

bool read_control_fields(FILE* f, Control& control, char (&text)[kTextBufferSize]) {
    if (!(read_i16(f, control.number) && read_i16(f, control.x1) && read_i16(f, control.y1) &&
          read_i16(f, control.x2) && read_i16(f, control.y2)))
        return false;
    switch (control_payload(control.kind)) {
    case ControlPayload::Target:
        return read_i16(f, control.target);
    case ControlPayload::TargetAndDelay:
        return read_i16(f, control.target) && read_i32(f, control.delay);
    case ControlPayload::Command:
        return read_text(f, text, sizeof text);
    case ControlPayload::None:
        return true;
    }
    return true;
}

// The extra byte is the text's closing zero: a slide named INTRO takes 1 + 2 + 4 + 6 = 13 bytes, a
// TimedJump 11 + 2 + 4 = 17.
long record_size(int tag, const char* text) {
    const long text_size = static_cast<long>(std::strlen(text ? text : "")) + 1;
    if (tag == kSlideTag) return 1 + 2 + 4 + text_size;
    long size = 1 + 5 * 2;
    switch (control_payload(tag)) {
    case ControlPayload::Target:
        return size + 2;
    case ControlPayload::TargetAndDelay:
        return size + 2 + 4;
    case ControlPayload::Command:
        return size + text_size;
    case ControlPayload::None:
        return size;
    }
    return size;
}

bool skip_record_fields(FILE* f, int tag) {
    char text[kTextBufferSize];
    if (tag == kSlideTag) {
        Slide slide;
        return read_slide_fields(f, slide, text);
    }
    if (!is_control_tag(tag)) return false;
    Control control;
    // Must come before the read: with the default kind of -1 no payload would be read, leaving the
    // target or command bytes in the stream.
    control.kind = static_cast<int16_t>(tag);
    return read_control_fields(f, control, text);
}

} // namespace core::lvp
