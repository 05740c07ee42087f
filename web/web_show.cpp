// The page: the template with the show written into it as JSON, each distinct slide file
// once in base64, or the frame drawn ahead where that is smaller.
#include "web/web_show.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/console.h"
#include "core/control_description.h"
#include "core/path_utils.h"
#include "core/presentation.h"
#include "core/presentation_names.h"
#include "core/presentation_reader.h"
#include "core/replacing_file.h"
#include "core/shown_text.h"
#include "core/slide_opening.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/host_files.h"
#include "platform/textui/cell_screen.h"
#include "web/slide_frames.h"

namespace web {

extern const char* const kShowPage; // the player page, built into the program

namespace {

std::string base64(std::string_view bytes) {
    static const char* kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        auto at = [&](size_t k) {
            return static_cast<unsigned>(static_cast<unsigned char>(bytes[k]));
        };
        unsigned v = at(i) << 16;
        if (i + 1 < bytes.size()) v |= at(i + 1) << 8;
        if (i + 2 < bytes.size()) v |= at(i + 2);
        out += kDigits[v >> 18 & 63];
        out += kDigits[v >> 12 & 63];
        out += i + 1 < bytes.size() ? kDigits[v >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits[v & 63] : '=';
    }
    return out;
}

void append_escape(std::string& out, char32_t c) {
    char b[16];
    if (c > 0xFFFF) {
        // Outside the first plane JSON spells a character as its UTF-16 surrogate pair.
        c -= 0x10000;
        std::snprintf(b, sizeof b, "\\u%04x\\u%04x", static_cast<unsigned>(0xD800 + (c >> 10)),
                      static_cast<unsigned>(0xDC00 + (c & 0x3FF)));
    } else {
        std::snprintf(b, sizeof b, "\\u%04x", static_cast<unsigned>(c));
    }
    out += b;
}

bool valid_utf8(const std::string& text) {
    char32_t code = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80) {
            size_t length = core::utf8_sequence(text, i, code);
            if (length == 0) return false;
            i += length - 1;
        }
    return true;
}

// A JSON string of a name or command as the show shows it: a text made on Linux, valid UTF-8,
// is read as UTF-8; any other is a DOS text, each byte from 0x80 up a character of code page
// 437 as the player draws it. '<' is written as an escape, so that no text can close the script.
std::string json_text(const std::string& text) {
    const bool utf8 = valid_utf8(text);
    std::string out = "\"";
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == '<' || c == 0x7F) {
            append_escape(out, c);
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (utf8) {
            char32_t code = 0;
            i += core::utf8_sequence(text, i, code) - 1;
            append_escape(out, code);
        } else {
            append_escape(out, platform::textui::cp437_to_unicode(c));
        }
    }
    return out + "\"";
}

// 21442 as "21,442".
std::string with_thousands(size_t n) {
    const std::string digits = std::to_string(n);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// A slide's bytes: its file, or its block of the compiled presentation (up to the next block).
bool slide_bytes(const core::Presentation& p, const std::string& name, const core::Slide& s,
                 std::string& out) {
    if (p.compiled && p.file) {
        int64_t end = -1;
        for (const core::Slide* t = s.next; t && end < 0; t = t->next)
            if (t->data_offset > s.data_offset) end = t->data_offset;
        if (std::fseek(p.file, 0, SEEK_END) != 0) return false;
        const int64_t length = std::ftell(p.file);
        // The offsets come from the file: a block is never taken to run past the file's real
        // end, so a damaged offset costs nothing before it is refused.
        if (end < 0) end = length;
        if (s.data_offset < 0 || end <= s.data_offset || end > length ||
            std::fseek(p.file, s.data_offset, SEEK_SET) != 0)
            return false;
        out.resize(static_cast<size_t>(end - s.data_offset));
        return std::fread(out.data(), 1, out.size(), p.file) == out.size();
    }
    core::OpenedSlide opened = core::open_slide(name, s.file_name ? s.file_name : "");
    if (!opened.file) {
        std::printf("Can't find slide file %s.\n", core::printable(opened.shown).c_str());
        return false;
    }
    bool read = core::read_slide_bytes(opened, out);
    std::fclose(opened.file);
    if (!read) {
        std::printf("Can't read slide file %s.\n", opened.shown.c_str());
        return false;
    }
    return true;
}

} // namespace

std::string show_page(const core::Presentation& p, const std::string& name,
                      const std::string& title, bool sharp, int width, int height) {
    // Each distinct slide file goes into the page once, however many slides show it. Looked up
    // by a view of the bytes read, into one buffer for every slide: a show of large slides
    // would otherwise have the heap grown and given back to the system twice a slide.
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view v) const { return std::hash<std::string_view>{}(v); }
    };
    std::unordered_map<std::string, size_t, Hash, std::equal_to<>> distinct;
    std::string bytes;
    std::string files = "[";
    std::string slides = "[";
    const core::TargetNames targets(p);
    // A sharp page draws the slide's own lines, so it keeps them; frames are drawn on VGA's
    // screen, so a page of another size draws its slides itself too.
    const bool frames = !sharp && width == 640 && height == 480;
    FramesAhead ahead(
        [&](const std::string& slide, const std::optional<std::string>& frame) {
            files += files.size() > 1 ? "," : "";
            if (frame)
                files.append("{\"frame\":\"").append(base64(*frame)).append("\"}");
            else
                files.append("\"").append(base64(slide)).append("\"");
        },
        frames ? std::max(1u, std::thread::hardware_concurrency()) : 0);
    for (const core::Slide* s = p.slides; s; s = s->next) {
        if (!slide_bytes(p, name, *s, bytes)) {
            if (p.compiled) std::printf("Can't read the data of slide %d.\n", s->number);
            return "";
        }
        auto file = distinct.find(std::string_view(bytes));
        if (file == distinct.end()) {
            file = distinct.emplace(bytes, distinct.size()).first;
            ahead.give(bytes);
        }
        slides += s == p.slides ? "" : ",";
        slides += "{\"number\":" + std::to_string(s->number) +
                  ",\"name\":" + json_text(s->file_name ? s->file_name : "") +
                  ",\"file\":" + std::to_string(file->second) + ",\"controls\":[";
        for (const core::Control* c = s->controls; c; c = c->next) {
            slides += c == s->controls ? "{" : ",{";
            slides += "\"kind\":" + std::to_string(c->kind) +
                      ",\"number\":" + std::to_string(c->number) +
                      ",\"x1\":" + std::to_string(c->x1) + ",\"y1\":" + std::to_string(c->y1) +
                      ",\"x2\":" + std::to_string(c->x2) + ",\"y2\":" + std::to_string(c->y2) +
                      ",\"target\":" + std::to_string(c->target) +
                      ",\"delay\":" + std::to_string(c->delay) +
                      ",\"command\":" + json_text(c->command ? c->command : "") +
                      ",\"label\":" + json_text(targets.describe(c)) + "}";
        }
        slides += "]}";
    }
    ahead.finish();
    const std::string show =
        "{\"first\":" + std::to_string(p.first_slide) + ",\"sharp\":" + (sharp ? "true" : "false") +
        ",\"width\":" + std::to_string(width) + ",\"height\":" + std::to_string(height) +
        ",\"files\":" + files + "],\"slides\":" + slides + "]}";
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

int web_main(core::Presentation& presentation, const std::vector<std::string>& words, bool sharp,
             int width, int height) {
    const std::string name = core::without_lvp(words[0]);
    if (core::read_presentation(presentation, name.c_str(), -1) < 0) return 1;
    const std::string out = (words.size() == 2 ? core::without_lvp(words[1]) : name) + ".html";
    std::string page =
        show_page(presentation, name, core::base_name_of(name), sharp, width, height);
    int slides = 0;
    for (const core::Slide* s = presentation.slides; s; s = s->next)
        ++slides;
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
    // A quiet success would leave the user to guess where the page went.
    std::fprintf(stderr, "lumiweb: wrote %s (%s bytes, %d slide%s)\n", out.c_str(),
                 with_thousands(page.size()).c_str(), slides, slides == 1 ? "" : "s");
    return 0;
}

} // namespace web
