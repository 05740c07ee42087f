// The record walk that finds each slide record's data position, and the slide data copy.
#include "core/slide_records.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/binary_io.h"
#include "core/error_report.h"
#include "core/loaded_show.h"
#include "core/lvp_records.h"
#include "core/path_utils.h"
#include "core/presentation.h"
#include "core/replacing_file.h"
#include "core/shown_text.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/host_files.h"

namespace core {

namespace {

// The field that the previous call returned: from there the walk goes on inside that record.
int32_t g_last_field = -1;

int32_t walk_to_next_slide(FILE* f) {
    for (;;) {
        int tag = getc_unlocked(f);
        if (tag == lvp::kSlideTag) {
            int16_t number;
            if (!read_i16(f, number)) return -1;
            g_last_field = static_cast<int32_t>(std::ftell(f));
            return g_last_field;
        }
        if (!lvp::skip_record_fields(f, tag)) return -1;
    }
}

} // namespace

int32_t find_offset_field(const Presentation& p, int32_t position) {
    FILE* f = p.file;
    if (!f || std::fseek(f, position, SEEK_SET) != 0) return -1;
    if (position == g_last_field && position > 0) {
        int32_t offset;
        char name[lvp::kTextBufferSize];
        if (!read_i32(f, offset) || !read_text(f, name, sizeof name)) return -1;
    } else {
        uint8_t format;
        int16_t first;
        if (!lvp::skip_to_start_tag(f) || !read_u8(f, format) || format != lvp::kFormatTag ||
            !read_i16(f, first))
            return -1;
    }
    int32_t field = walk_to_next_slide(f);
    if (field >= 0) std::fseek(f, field, SEEK_SET);
    return field;
}

std::vector<int32_t> collect_offset_fields(const Presentation& p, int32_t start) {
    std::vector<int32_t> fields;
    int32_t search = start;
    for (const Slide* s = p.slides; s; s = s->next) {
        search = find_offset_field(p, search);
        if (search < 0) return {};
        fields.push_back(search);
    }
    return fields;
}

bool write_offset_fields(FILE* f, const std::vector<int32_t>& fields,
                         const std::vector<int32_t>& values) {
    if (fields.empty()) return true;
    // The fields lie close together in the records: one read, the values put in, one write.
    if (std::fflush(f) != 0) return false;
    const int32_t low = fields.front(), high = fields.back() + 4;
    std::vector<uint8_t> region(static_cast<size_t>(high - low));
    if (!platform::dos::read_at(f, region.data(), region.size(), low)) return false;
    for (size_t i = 0; i < fields.size(); ++i)
        encode_i32(values[i], &region[static_cast<size_t>(fields[i] - low)]);
    if (!platform::dos::write_at(f, region.data(), region.size(), low)) return false;
    return std::fseek(f, 0, SEEK_END) == 0;
}

bool append_slide_files(Presentation& p, LoadedShow& show, int32_t search_start, const char* output,
                        const std::function<void(const std::string&)>& including, Report& report) {
    FILE* f = p.file;
    auto failed = [&report](std::string message) {
        report = {Report::Kind::Failure, std::move(message), 0};
        return false;
    };
    auto write_failed = [&] {
        return failed(std::string("\nCan't write file: ") + output + ": " +
                      platform::dos::last_failure());
    };
    // Data positions are signed 32-bit numbers in the format.
    auto too_large = [&] {
        const std::string message = kTooLargeMessage;
        return failed(message.substr(0, message.size() - 1));
    };
    std::vector<int32_t> fields = collect_offset_fields(p, search_start);
    if (p.slides && fields.empty()) return write_failed();
    std::vector<int32_t> positions;
    if (std::fseek(f, 0, SEEK_END) != 0) return write_failed();
    // The sizes are added up before a byte is copied, so that a presentation too large for its
    // data positions is refused without writing two gigabytes first.
    int64_t end = std::ftell(f);
    // Where each name is last used: its bytes are let go after that, so that a show of many
    // large slides is copied holding one at a time; its size is asked once.
    std::unordered_map<std::string, const Slide*> last_use;
    std::unordered_map<std::string, int64_t> sizes;
    for (const Slide* s = p.slides; s; s = s->next) {
        const std::string name = s->file_name ? s->file_name : "";
        last_use[name] = s;
        auto [known, first] = sizes.try_emplace(name, 0);
        if (first) known->second = std::max<int64_t>(show.size_of(name), 0);
        end += known->second;
    }
    if (end > INT32_MAX) return too_large();
    const std::optional<platform::dos::FileStamp> written = platform::dos::stream_stamp(f);
    for (Slide* s = p.slides; s; s = s->next) {
        long data_position = std::ftell(f);
        if (data_position > INT32_MAX) return too_large();
        // The compiled file carries the slide's own bytes, from a library too.
        const SlideBytes& slide = show.slide_named(s->file_name ? s->file_name : "");
        const std::string& path = slide.shown;
        if (!slide.opened()) return failed("\n" + slide_failure(slide));
        if (written && written->device == slide.device && written->inode == slide.inode)
            return failed("\nSlide file " + printable(path) + " is the file being written.");
        // The file as it was found on the host (case and separators resolved), so the user
        // sees which file went in.
        std::string found = platform::dos::host_path(slide.path);
        if (slide.in_library) found += "(" + slide.member + ")";
        including(printable(found));
        const bool copied =
            std::fwrite(slide.bytes.data(), 1, slide.bytes.size(), f) == slide.bytes.size();
        if (!copied || data_position < 0) return write_failed();
        if (last_use[s->file_name ? s->file_name : ""] == s)
            show.release(s->file_name ? s->file_name : "");
        if (std::ftell(f) > INT32_MAX) return too_large();
        s->data_offset = static_cast<int32_t>(data_position);
        positions.push_back(s->data_offset);
    }
    if (!write_offset_fields(f, fields, positions) || std::fflush(f) != 0) return write_failed();
    return true;
}

} // namespace core
