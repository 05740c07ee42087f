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

// A slide's bytes as its show gives them; empty after the message when there are none.
std::optional<std::string_view> slide_bytes(core::LoadedShow& show, const core::Slide& s) {
    const core::SlideBytes& bytes = show.slide(s);
    if (bytes.opened()) return bytes.bytes;
    if (show.presentation().compiled) return std::nullopt;
    std::printf("%s\n", core::slide_failure(bytes).c_str());
    return std::nullopt;
}

// The 256 colours of a screen of lumiweb's --screen, as lumishow's screen of that size has them.
std::string cad_palette_json() {
    std::string out = "[";
    for (int i = 0; i < 256; ++i)
        out +=
            (i ? "," : "") + std::to_string(platform::graphics::cad_rgb(static_cast<uint8_t>(i)));
    return out + "]";
}

} // namespace

std::string show_page(core::LoadedShow& loaded, const std::string& title, bool sharp, int width,
                      int height) {
    const core::Presentation& p = loaded.presentation();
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
    std::string files = "[";
    std::string slides = "[";
    const core::TargetNames targets(p);
    // A sharp page draws the slide's own lines, so it keeps them; frames are drawn on VGA's
    // screen, so a page of another size draws its slides itself too.
    const bool vga_screen = width == 640 && height == 480;
    const bool frames = !sharp && vga_screen;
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
        slides += s == p.slides ? "" : ",";
        slides += "{\"number\":" + std::to_string(s->number) +
                  ",\"name\":" + json_text(s->file_name ? s->file_name : "") +
                  ",\"file\":" + std::to_string(seen->second) + ",\"controls\":[";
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
        (vga_screen ? "" : ",\"palette\":" + cad_palette_json()) + ",\"files\":" + files +
        "],\"slides\":" + slides + "]}";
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
