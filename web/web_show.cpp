// The page: the template with the show written into it as JSON, each distinct slide file
// once in base64, or the frame drawn ahead where that is smaller, or on a sharp page the shapes
// of a large slide.
#include "web/web_show.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/console.h"
#include "core/control_description.h"
#include "core/loaded_show.h"
#include "core/path_utils.h"
#include "core/presentation.h"
#include "core/presentation_names.h"
#include "core/presentation_reader.h"
#include "core/replacing_file.h"
#include "core/shown_text.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/host_files.h"
#include "platform/graphics/cad_palette.h"
#include "platform/textui/cell_screen.h"
#include "web/slide_frames.h"
#include "web/slide_shapes.h"

namespace web {

extern const char* const kShowPage; // the player page, built into the program

namespace {

// The page is megabytes for a big show: every piece of it is appended to the one string, with
// no string made for a piece on the way.
void put_base64(std::string& out, std::string_view bytes) {
    static const char* kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const size_t from = out.size();
    out.resize(from + (bytes.size() + 2) / 3 * 4);
    char* to = out.data() + from;
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = unsigned{in[i]} << 16 | unsigned{in[i + 1]} << 8 | in[i + 2];
        *to++ = kDigits[v >> 18 & 63];
        *to++ = kDigits[v >> 12 & 63];
        *to++ = kDigits[v >> 6 & 63];
        *to++ = kDigits[v & 63];
    }
    if (i < bytes.size()) {
        const bool two = i + 1 < bytes.size();
        const unsigned v = unsigned{in[i]} << 16 | (two ? unsigned{in[i + 1]} << 8 : 0u);
        *to++ = kDigits[v >> 18 & 63];
        *to++ = kDigits[v >> 12 & 63];
        *to++ = two ? kDigits[v >> 6 & 63] : '=';
        *to++ = '=';
    }
}

void put_number(std::string& out, long long n) {
    char b[24];
    out.append(b, std::to_chars(b, b + sizeof b, n).ptr);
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

bool valid_utf8(std::string_view text) {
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
void put_text(std::string& out, std::string_view text) {
    const bool utf8 = valid_utf8(text);
    out += '"';
    size_t plain = 0; // where the run of characters written as they are began
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '<') continue;
        out.append(text, plain, i - plain);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x80) {
            append_escape(out, c);
        } else if (utf8) {
            char32_t code = 0;
            i += core::utf8_sequence(text, i, code) - 1;
            append_escape(out, code);
        } else {
            append_escape(out, platform::textui::cp437_to_unicode(c));
        }
        plain = i + 1;
    }
    out.append(text, plain, text.size() - plain);
    out += '"';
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

// A slide's bytes as its show gives them; empty after the message when there are none.
std::optional<std::string_view> slide_bytes(core::LoadedShow& show, const core::Slide& s) {
    const core::SlideBytes& bytes = show.slide(s);
    if (bytes.opened()) return bytes.bytes;
    if (show.presentation().compiled) return std::nullopt;
    std::printf("%s\n", core::slide_failure(bytes).c_str());
    return std::nullopt;
}

// The 256 colours of a screen of lumiweb's --screen, as lumishow's screen of that size has them.
void put_cad_palette(std::string& out) {
    out += '[';
    for (int i = 0; i < 256; ++i) {
        if (i) out += ',';
        put_number(out, platform::graphics::cad_rgb(static_cast<uint8_t>(i)));
    }
    out += ']';
}

// The title as HTML text.
void put_title(std::string& out, const std::string& title) {
    for (char c : title)
        if (c == '<')
            out += "&lt;";
        else if (c == '&')
            out += "&amp;";
        else
            out += c;
}

} // namespace

std::string show_page(core::LoadedShow& loaded, const std::string& title, bool sharp, int width,
                      int height) {
    const core::Presentation& p = loaded.presentation();
    const std::string_view page_template = kShowPage;
    const std::string_view title_marker = "/*LUMIVOX_TITLE*/";
    const std::string_view show_marker = "/*LUMIVOX_SHOW*/";
    const size_t title_at = page_template.find(title_marker);
    const size_t show_at = page_template.find(show_marker);
    // The page is written front to back into one string: the page up to the show, the files as
    // they are drawn, then the slides' table.
    std::string page;
    page.reserve(page_template.size() + title.size() * 5);
    put_title(page.append(page_template.substr(0, title_at)), title);
    page.append(page_template.substr(title_at + title_marker.size(),
                                     show_at - title_at - title_marker.size()));
    page += "{\"first\":";
    put_number(page, p.first_slide);
    page += ",\"sharp\":";
    page += sharp ? "true" : "false";
    page += ",\"width\":";
    put_number(page, width);
    page += ",\"height\":";
    put_number(page, height);
    // A sharp page draws the slide's own lines, so it keeps them; frames are drawn on VGA's
    // screen, so a page of another size draws its slides itself too.
    const bool vga_screen = width == 640 && height == 480;
    if (!vga_screen) put_cad_palette(page += ",\"palette\":");
    page += ",\"files\":[";

    // Each distinct slide file goes into the page once, however many slides show it. Looked up
    // by views of the bytes the show holds for the run, so that none is copied.
    std::unordered_map<std::string_view, size_t> distinct;
    // The slides of one file are one view of the bytes the show read: found by where they lie,
    // each file's bytes are hashed once, not once a slide.
    struct Place {
        const char* at;
        size_t size;
        bool operator==(const Place&) const = default;
    };
    struct PlaceHash {
        size_t operator()(const Place& p) const {
            return std::hash<const void*>{}(p.at) ^ std::hash<size_t>{}(p.size);
        }
    };
    std::unordered_map<Place, size_t, PlaceHash> placed;
    // A large slide goes in drawn ahead: as its frame, or on a sharp page as its shapes, which
    // the page takes into its arrays without reading the slide's records.
    const bool frames = !sharp && vga_screen;
    const auto shapes = [&](std::string_view slide) -> std::optional<std::string> {
        std::string packed = sharp_shapes(slide, width, height, !vga_screen);
        if (packed.empty()) return std::nullopt;
        return packed;
    };
    FramesAhead ahead(
        [&](const std::string& slide, const std::optional<std::string>& frame) {
            if (page.back() != '[') page += ',';
            if (frame) {
                page += sharp ? "{\"shapes\":\"" : "{\"frame\":\"";
                put_base64(page, *frame);
                page += "\"}";
            } else {
                page += '"';
                put_base64(page, slide);
                page += '"';
            }
        },
        frames || sharp ? std::max(1u, std::thread::hardware_concurrency()) : 0,
        sharp ? FramesAhead::Draw(shapes) : FramesAhead::Draw(smaller_frame));
    std::vector<size_t> file_of; // each slide's file, in the order of the slides
    size_t controls = 0;
    size_t names = 0;
    for (const core::Slide* s = p.slides; s; s = s->next) {
        const std::optional<std::string_view> read = slide_bytes(loaded, *s);
        if (!read) {
            if (p.compiled) std::printf("Can't read the data of slide %d.\n", s->number);
            return "";
        }
        const std::string_view bytes = *read;
        auto seen = placed.find(Place{bytes.data(), bytes.size()});
        if (seen == placed.end()) {
            auto file = distinct.find(bytes);
            if (file == distinct.end()) {
                file = distinct.emplace(bytes, distinct.size()).first;
                ahead.give(std::string(bytes));
            }
            seen = placed.emplace(Place{bytes.data(), bytes.size()}, file->second).first;
        }
        file_of.push_back(seen->second);
        names += s->file_name ? std::strlen(s->file_name) : 0;
        for (const core::Control* c = s->controls; c; c = c->next)
            controls += 1 + (c->command ? std::strlen(c->command) : 0);
    }
    ahead.finish();

    // The slides' table, in room reserved for what its fixed words and usual numbers take.
    page.reserve(page.size() + file_of.size() * 24 + names * 2 + controls * 96 +
                 page_template.size() - show_at);
    page += "],\"slides\":[";
    const core::TargetNames targets(p);
    // Each slide as an array, [number, name, file, controls], each control as [kind, number,
    // x1, y1, x2, y2, target, delay, command, label]: a show of thousands of slides is mostly
    // this table, and the fields' names would be most of its bytes.
    size_t index = 0;
    for (const core::Slide* s = p.slides; s; s = s->next) {
        page += s == p.slides ? "[" : ",[";
        put_number(page, s->number);
        page += ',';
        put_text(page, s->file_name ? s->file_name : "");
        page += ',';
        put_number(page, static_cast<long long>(file_of[index++]));
        page += ",[";
        for (const core::Control* c = s->controls; c; c = c->next) {
            page += c == s->controls ? "[" : ",[";
            for (const int n : {int{c->kind}, int{c->number}, int{c->x1}, int{c->y1}, int{c->x2},
                                int{c->y2}, int{c->target}, int{c->delay}}) {
                put_number(page, n);
                page += ',';
            }
            put_text(page, c->command ? c->command : "");
            page += ',';
            put_text(page, targets.describe(c));
            page += ']';
        }
        page += "]]";
    }
    page += "]}";
    page.append(page_template.substr(show_at + show_marker.size()));
    return page;
}

int web_main(core::Presentation& presentation, const std::vector<std::string>& words, bool sharp,
             int width, int height) {
    const std::string name = core::without_lvp(words[0]);
    core::LoadedShow show(presentation);
    if (show.load(name, -1) < 0) {
        for (const core::Report& report : show.reports())
            core::print_report(report);
        return 1;
    }
    const std::string out = (words.size() == 2 ? core::without_lvp(words[1]) : name) + ".html";
    std::string page = show_page(show, core::base_name_of(name), sharp, width, height);
    int slides = 0;
    for (const core::Slide* s = presentation.slides; s; s = s->next)
        ++slides;
    core::close_presentation_file(presentation);
    core::free_presentation(presentation);
    if (page.empty()) return 1;

    // The system's own words, the one for a file not made and the one for a file not written,
    // with the host's reason after them.
    core::ReplacingFile replacing(out);
    FILE* f = replacing.ready() ? std::fopen(replacing.temporary().c_str(), "wb") : nullptr;
    if (!f) {
        std::printf(
            "Can't create file: %s: %s\n", out.c_str(),
            (replacing.ready() ? platform::dos::last_failure() : replacing.failure()).c_str());
        return 1;
    }
    bool written = std::fwrite(page.data(), 1, page.size(), f) == page.size();
    std::string reason = written ? "" : platform::dos::last_failure();
    if (std::fclose(f) != 0 && written) {
        written = false;
        reason = platform::dos::last_failure();
    }
    if (written && !replacing.commit()) {
        written = false;
        reason = replacing.failure();
    }
    if (!written) {
        std::printf("Can't write file: %s: %s\n", out.c_str(), reason.c_str());
        return 1;
    }
    // A quiet success would leave the user to guess where the page went.
    std::fprintf(stderr, "lumiweb: wrote %s (%s bytes, %d slide%s)\n", out.c_str(),
                 with_thousands(page.size()).c_str(), slides, slides == 1 ? "" : "s");
    return 0;
}

} // namespace web
