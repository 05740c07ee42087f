// The presentation writer: header, records in list order, end marks; errors noticed and reported.
#include "core/presentation_writer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/binary_io.h"
#include "core/error_report.h"
#include "core/help_topics.h"
#include "core/lvp_format.h"
#include "core/presentation.h"
#include "core/replacing_file.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/host_files.h"

namespace core {

namespace {

// Turns a presentation's linked lists into records and puts the bytes in a file or in memory. Each
// route wraps a stdio stream in a BinaryWriter, hands it to write_records and then asks the writer
// whether anything failed. Plain saves that do not append fill a temporary file and close it
// before it replaces the target. Compiled and appended writes go straight to the named file and
// leave the stream in p.file, so write_presentation first closes whatever p.file held.
void write_records(BinaryWriter& out, const Presentation& p, bool compiled) {
    const char* header = compiled ? lvp::kCompiledHeader : lvp::kPlainHeader;
    out.bytes(header, std::strlen(header));
    out.bytes(lvp::kHeaderTrailer, sizeof lvp::kHeaderTrailer);
    out.u8(lvp::kStartTag);
    out.u8(lvp::kFormatTag);
    out.i16(p.first_slide);
    for (const Slide* s = p.slides; s; s = s->next) {
        out.u8(lvp::kSlideTag);
        out.i16(s->number);
        out.i32(s->data_offset);
        out.text(s->file_name ? s->file_name : "");
        for (const Control* c = s->controls; c; c = c->next) {
            // Only the low byte of the kind is stored, so a control still at the default -1 goes
            // out as 255.
            out.u8(static_cast<uint8_t>(c->kind & 0xFF));
            out.i16(c->number);
            out.i16(c->x1);
            out.i16(c->y1);
            out.i16(c->x2);
            out.i16(c->y2);
            // The kind alone decides what follows y2, and no extra mark says which form was
            // chosen: a Target control adds two bytes, a TargetAndDelay one six.
            switch (lvp::control_payload(c->kind)) {
            case lvp::ControlPayload::Target:
                out.i16(c->target);
                break;
            case lvp::ControlPayload::TargetAndDelay:
                out.i16(c->target);
                out.i32(c->delay);
                break;
            case lvp::ControlPayload::Command:
                out.text(c->command ? c->command : "");
                break;
            case lvp::ControlPayload::None:
                break;
            }
        }
    }
    out.u8(lvp::kEndTag);
    // read_presentation_stream reads one byte past the end tag and keeps its stream open only when
    // it finds this mark.
    if (compiled) out.u8(lvp::kCompiledTag);
    out.flush();
}

// The message names the host's reason too: "disk full" and "permission denied" call for
// different remedies, and the user has nothing else to go by.
bool fail(Report& report, const char* what, const std::string& path, const std::string& reason) {
    std::string message = what + path;
    if (!reason.empty()) message += ": " + reason;
    report = {Report::Kind::Failure, message, help_number(HelpTopic::CannotCreateFile)};
    return false;
}

// A plain save goes to a temporary file beside the target, renamed over it only when every
// byte is written and on the disk, so a failed save leaves the old file as it was.
bool write_plain_file(Presentation& p, const std::string& path, Report& report) {
    ReplacingFile replacing(path);
    if (!replacing.ready()) return fail(report, "Can't create file: ", path, replacing.failure());
    // Mode r+b opens only a file that is already there, so this fills the temporary that
    // ReplacingFile made.
    FILE* f = std::fopen(replacing.temporary().c_str(), "r+b");
    if (!f) return fail(report, "Can't create file: ", path, platform::dos::last_failure());
    BinaryWriter out(f);
    write_records(out, p, false);
    std::string failure = out.failure();
    // The close comes before the commit because fclose may still write buffered bytes and fail.
    // Its error counts only when the writer has none, so the first cause is reported.
    if (std::fclose(f) != 0 && failure.empty()) failure = platform::dos::last_failure();
    if (!out.ok() || !failure.empty()) return fail(report, "Can't write file: ", path, failure);
    if (!replacing.commit()) {
        // The new file took the name, and only its folder's entry may not be on the disk.
        if (replacing.in_place())
            return fail(report, "Saved, but the folder could not be put on the disk: ", path,
                        replacing.failure());
        return fail(report, "Can't write file: ", path, replacing.failure());
    }
    return true;
}

} // namespace

std::vector<uint8_t> presentation_bytes(const Presentation& p, bool compiled) {
    char* data = nullptr;
    size_t size = 0;
    FILE* f = open_memstream(&data, &size);
    if (!f) return {};
    BinaryWriter out(f);
    write_records(out, p, compiled);
    bool ok = out.ok();
    // open_memstream settles data and size only at a flush or close, so the copy waits for fclose.
    // The buffer is then ours to free, also after a failed write.
    if (std::fclose(f) != 0) ok = false;
    std::vector<uint8_t> bytes;
    if (ok) bytes.assign(data, data + size);
    std::free(data);
    return bytes;
}

bool write_presentation_file(Presentation& p, const std::string& path, Report& report) {
    return write_plain_file(p, path, report);
}

bool write_presentation(Presentation& p, const char* name, bool compiled, bool append,
                        Report& report) {
    // Built as the path is below: DEMO is shown as DEMO.LVP, but an append shows the name as
    // given.
    std::string shown = name ? name : "";
    if (!append) shown += ".LVP";
    return write_presentation(p, name, shown.c_str(), compiled, append, report);
}

bool write_presentation(Presentation& p, const char* name, const char* shown, bool compiled,
                        bool append, Report& report) {
    std::string path = name ? name : "";
    // p.file is about to take a new stream, and an old one still open would be lost.
    close_presentation_file(p);
    if (!append) {
        path += ".LVP";
        if (!compiled) return write_plain_file(p, path, report);
        p.file = platform::dos::open_file(path, "w+b");
    } else {
        p.file = platform::dos::open_file(path, "r+b");
        // An r+b stream starts at offset 0, so without this seek the records would overwrite the
        // beginning of the existing file.
        if (p.file && std::fseek(p.file, 0, SEEK_END) != 0) close_presentation_file(p);
    }
    if (!p.file) return fail(report, "Can't create file: ", shown, platform::dos::last_failure());
    BinaryWriter out(p.file);
    write_records(out, p, compiled);
    if (!out.ok()) {
        close_presentation_file(p);
        return fail(report, "Can't write file: ", shown, out.failure());
    }
    return true;
}

} // namespace core
