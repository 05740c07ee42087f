// The page: the template with the show written into it as JSON, slide bytes in base64.
#include "web/web_show.h"

#include <cstdio>
#include <vector>

#include "core/console.h"
#include "core/control_description.h"
#include "core/path_utils.h"
#include "core/presentation.h"
#include "core/presentation_names.h"
#include "core/presentation_reader.h"
#include "core/program_options.h"
#include "core/replacing_file.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/host_files.h"

namespace web {

extern const char* const kShowPage; // the player page, built into the program

namespace {

std::string base64(const std::vector<unsigned char>& bytes) {
    static const char* kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        unsigned v = static_cast<unsigned>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<unsigned>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) v |= bytes[i + 2];
        out += kDigits[v >> 18 & 63];
        out += kDigits[v >> 12 & 63];
        out += i + 1 < bytes.size() ? kDigits[v >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits[v & 63] : '=';
    }
    return out;
}

// A JSON string; '<' written as an escape, so that no text of the show can close the script.
std::string json_text(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == '<' || c >= 0x7F) {
            char b[8];
            std::snprintf(b, sizeof b, "\\u%04x", c);
            out += b;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::vector<unsigned char> read_all(FILE* f) {
    std::vector<unsigned char> bytes;
    unsigned char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    return bytes;
}

// A slide's bytes: its file, or its block of the compiled presentation (up to the next block).
bool slide_bytes(const core::Presentation& p, const std::string& name, const core::Slide& s,
                 std::vector<unsigned char>& out) {
    if (p.compiled && p.file) {
        int64_t end = -1;
        for (const core::Slide* t = s.next; t && end < 0; t = t->next)
            if (t->data_offset > s.data_offset) end = t->data_offset;
        if (std::fseek(p.file, 0, SEEK_END) != 0) return false;
        if (end < 0) end = std::ftell(p.file);
        if (s.data_offset < 0 || end <= s.data_offset ||
            std::fseek(p.file, s.data_offset, SEEK_SET) != 0)
            return false;
        out.resize(static_cast<size_t>(end - s.data_offset));
        return std::fread(out.data(), 1, out.size(), p.file) == out.size();
    }
    std::string path = core::slide_file_path(name, s.file_name ? s.file_name : "");
    FILE* f = platform::dos::open_file(path, "rb");
    if (!f) {
        std::printf("Can't find slide file %s.\n", path.c_str());
        return false;
    }
    out = read_all(f);
    std::fclose(f);
    return true;
}

} // namespace

std::string show_page(const core::Presentation& p, const std::string& name,
                      const std::string& title) {
    std::string show = "{\"first\":" + std::to_string(p.first_slide) + ",\"slides\":[";
    bool first_slide = true;
    for (const core::Slide* s = p.slides; s; s = s->next) {
        std::vector<unsigned char> bytes;
        if (!slide_bytes(p, name, *s, bytes)) {
            if (p.compiled) std::printf("Can't read the data of slide %d.\n", s->number);
            return "";
        }
        show += first_slide ? "" : ",";
        first_slide = false;
        show += "{\"number\":" + std::to_string(s->number) +
                ",\"name\":" + json_text(s->file_name ? s->file_name : "") + ",\"data\":\"" +
                base64(bytes) + "\",\"controls\":[";
        for (const core::Control* c = s->controls; c; c = c->next) {
            show += c == s->controls ? "{" : ",{";
            show += "\"kind\":" + std::to_string(c->kind) +
                    ",\"number\":" + std::to_string(c->number) +
                    ",\"x1\":" + std::to_string(c->x1) + ",\"y1\":" + std::to_string(c->y1) +
                    ",\"x2\":" + std::to_string(c->x2) + ",\"y2\":" + std::to_string(c->y2) +
                    ",\"target\":" + std::to_string(c->target) +
                    ",\"delay\":" + std::to_string(c->delay) +
                    ",\"command\":" + json_text(c->command ? c->command : "") +
                    ",\"label\":" + json_text(core::describe_control(p, c, true)) + "}";
        }
        show += "]}";
    }
    show += "]}";
    std::string page = kShowPage;
    auto put = [&](const std::string& marker, const std::string& text) {
        size_t at = page.find(marker);
        if (at != std::string::npos) page.replace(at, marker.size(), text);
    };
    std::string safe_title;
    for (char c : title)
        safe_title += c == '<'   ? std::string("&lt;")
                      : c == '&' ? std::string("&amp;")
                                 : std::string(1, c);
    put("/*LUMIVOX_TITLE*/", safe_title);
    put("/*LUMIVOX_SHOW*/", show);
    return page;
}

int web_main(core::Presentation& presentation, int argc, char** argv) {
    if (core::answer_help_or_version(
            argc, argv,
            {"lumiweb", "NAME [OUT]",
             "Writes the presentation NAME.LVP as one web page, OUT.html (NAME.html when OUT is\n"
             "not given), that plays it in any browser, offline: links, overlays, the history\n"
             "and timed controls as lumishow plays them."}))
        return 0;
    if (argc != 2 && argc != 3) {
        std::printf("Usage:   lumiweb <infile> [<outfile>]\n");
        return 1;
    }
    const std::string name = core::without_lvp(argv[1]);
    if (core::read_presentation(presentation, name.c_str(), -1) < 0) return 1;
    const std::string out = (argc == 3 ? core::without_lvp(argv[2]) : name) + ".html";
    std::string page = show_page(presentation, name, core::base_name_of(name));
    core::close_presentation_file(presentation);
    core::free_presentation(presentation);
    if (page.empty()) return 1;

    core::ReplacingFile replacing(out);
    FILE* f = replacing.ready() ? std::fopen(replacing.temporary().c_str(), "wb") : nullptr;
    bool written = f && std::fwrite(page.data(), 1, page.size(), f) == page.size();
    if (f && std::fclose(f) != 0) written = false;
    if (!written || !replacing.commit()) {
        std::printf("Can't create file: %s\n", out.c_str());
        return 1;
    }
    return 0;
}

} // namespace web
