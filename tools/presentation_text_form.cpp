// The presentation text form both ways: lvptext's parser, and the printer behind lvptext -d,
// which reads a file with the core's reader and says every field the writer puts back.
#include "tools/presentation_text_form.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "core/control_description.h"
#include "core/lvp_format.h"
#include "core/numbering.h"
#include "core/presentation_reader.h"
#include "core/presentation_writer.h"
#include "core/shown_text.h"
#include "tools/text_lines.h"

namespace tools {

namespace {

// Turns record lines into a linked presentation and its file bytes, and turns file bytes back into
// such lines. Lines go to PresentationTextParser::line in file order, because a control joins the
// slide before it and some records change how later ones are read; bytes() then serialises the
// result. print_presentation_text goes the other way and prints nothing until it has rebuilt the
// file's records and found them equal. The two directions share the kind table and mirror each
// other in text_field with read_text_field and print_hex with hex_bytes, so a change to one side
// needs the same change on the other.
struct KindWord {
    const char* word;
    core::ControlKind kind;
};

// Searched by word in PresentationTextParser::line and by kind in word_of, so each word and each
// kind must stand here once. With a repeated word the last row would win on reading, since that
// loop does not stop at a match.
constexpr KindWord kKinds[] = {
    {"jump", core::ControlKind::JumpToSlide},
    {"overlay", core::ControlKind::OverlaySlide},
    {"timed-jump", core::ControlKind::TimedJump},
    {"timed-overlay", core::ControlKind::TimedOverlay},
    {"command", core::ControlKind::ExternalCommand},
    {"command-pause", core::ControlKind::ExternalCommandPause},
    {"shell", core::ControlKind::DosShell},
    {"exit", core::ControlKind::ProgramExit},
    {"previous", core::ControlKind::JumpToPrevious},
};

// Leaves one byte of the text buffer for the ending zero. The limit applies to names and commands
// after their escapes are decoded, not to the length of the quoted form.
constexpr size_t kLongestText = core::lvp::kTextBufferSize - 1;

// Reads through a long so that a number too large is refused instead of wrapped: 40000 fails here,
// where a bare cast would give -25536. On failure `out` keeps its old value.
bool read_word16(std::istringstream& in, int16_t& out) {
    long v;
    if (!(in >> v) || v < SHRT_MIN || v > SHRT_MAX) return false;
    out = static_cast<int16_t>(v);
    return true;
}

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// A text written as it stands unless a reader of lines could not take it back so: empty, with
// blanks at either end, control characters, a quote first, or "data=" first, which a slide's
// line reads as its data position. Then it is quoted, with \\, \" and \xHH.
std::string text_field(const std::string& s) {
    bool plain = !s.empty() && !is_blank(s.front()) && !is_blank(s.back()) && s.front() != '"' &&
                 s.rfind("data=", 0) != 0;
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7F) plain = false;
    if (plain) return s;
    std::string out = "\"";
    char hex[5];
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// The rest of the line as a text field: quoted as text_field writes it, or as it stands (its
// leading blanks dropped). False when a quoted field is not closed, or bytes follow it.
bool read_text_field(std::istringstream& in, std::string& out, bool& quoted) {
    std::string rest;
    // With nothing left on the line `rest` stays empty and the function still returns true;
    // callers use `quoted` to tell a missing text from an empty one written as "".
    std::getline(in >> std::ws, rest);
    quoted = !rest.empty() && rest.front() == '"';
    if (!quoted) {
        out = rest;
        return true;
    }
    out.clear();
    for (size_t i = 1; i < rest.size(); ++i) {
        char c = rest[i];
        // The closing quote must be the last byte of the line, so even a blank after it makes the
        // field fail.
        if (c == '"') return i + 1 == rest.size();
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i == rest.size()) return false;
        if (rest[i] == 'x' && i + 2 < rest.size()) {
            char* end = nullptr;
            std::string digits = rest.substr(i + 1, 2);
            long v = std::strtol(digits.c_str(), &end, 16);
            // A non-hex digit leaves `end` short of the ending zero, as in \x4g. Zero is refused
            // because callers pass the text on as a C string, which would end there.
            if (*end || v == 0) return false;
            out += static_cast<char>(v);
            i += 2;
        } else {
            out += rest[i];
        }
    }
    return false;
}

// Slide and control numbers run from 1 to the most a file counts, as the designer gives them;
// any 16-bit number when the text says a file holds others.
bool read_number(std::istringstream& in, int16_t& out, bool any) {
    return read_word16(in, out) && (any || out >= 1);
}

// Every kind starts with its number. Untimed kinds go on with the rectangle and then a target, a
// command or nothing, so "jump 3 10 20 110 60 5" is control 3 over 10,20 to 110,60 with target 5.
// On false `c` may be half filled, and the caller must free it.
bool parse_control(std::istringstream& in, core::ControlKind kind, core::Control& c,
                   bool any_numbers) {
    c.kind = static_cast<int16_t>(kind);
    if (!read_number(in, c.number, any_numbers)) return false;
    if (kind == core::ControlKind::TimedJump || kind == core::ControlKind::TimedOverlay) {
        long delay;
        // Negative delays are taken, so that any value of the 32-bit field survives printing and
        // reading back.
        if (!read_word16(in, c.target) || !(in >> delay) || delay < INT32_MIN || delay > INT32_MAX)
            return false;
        c.delay = static_cast<int32_t>(delay);
        // The rectangle no program uses, kept when a file held one.
        std::string more;
        // Skipping blanks to the end of the line sets eof, so trailing blanks do not count as a
        // rectangle. Otherwise exactly four numbers must follow: after "timed-jump 1 2 90", "0 0 5
        // 5" passes, while three numbers or five fail.
        if (!(in >> std::ws).eof())
            return read_word16(in, c.x1) && read_word16(in, c.y1) && read_word16(in, c.x2) &&
                   read_word16(in, c.y2) && !(in >> more);
        return true;
    }
    if (!read_word16(in, c.x1) || !read_word16(in, c.y1) || !read_word16(in, c.x2) ||
        !read_word16(in, c.y2))
        return false;
    if (kind == core::ControlKind::JumpToSlide || kind == core::ControlKind::OverlaySlide)
        return read_word16(in, c.target);
    if (kind == core::ControlKind::ExternalCommand ||
        kind == core::ControlKind::ExternalCommandPause) {
        std::string text;
        bool quoted;
        // An empty command must be written as ""; without the quotes it counts as a missing text.
        if (!read_text_field(in, text, quoted) || (text.empty() && !quoted) ||
            text.size() > kLongestText)
            return false;
        c.command = core::duplicate_text(text.c_str());
    }
    return true;
}

// Appends to `out`, so repeated prefix or trailer lines add up, which print_hex relies on when it
// splits a long run. A line without any bytes succeeds.
bool hex_bytes(std::istringstream& in, std::vector<uint8_t>& out) {
    std::string t;
    while (in >> t) {
        char* end = nullptr;
        long v = std::strtol(t.c_str(), &end, 16);
        // strtol takes a sign, so "-1" would pass the length test and parse to the end; the test
        // for negatives refuses it.
        if (t.size() != 2 || *end || v < 0) return false;
        out.push_back(static_cast<uint8_t>(v));
    }
    return true;
}

// Prints the bytes from `from` up to but not including `to`, 16 a line: 20 bytes give a line of 16
// and one of 4. An empty range prints no line at all.
void print_hex(std::ostream& out, const char* word, const std::vector<uint8_t>& b, size_t from,
               size_t to) {
    char h[4];
    for (size_t at = from; at < to; at += 16) {
        out << word;
        for (size_t i = at; i < std::min(to, at + 16); ++i) {
            std::snprintf(h, sizeof h, " %02x", b[i]);
            out << h;
        }
        out << '\n';
    }
}

const char* word_of(int16_t kind) {
    for (const KindWord& k : kKinds)
        if (static_cast<int16_t>(k.kind) == kind) return k.word;
    return "?";
}

} // namespace

bool PresentationTextParser::line(const std::string& text, std::string& error) {
    if (text.find('\0') != std::string::npos) {
        error = kNulInLine;
        return false;
    }
    std::istringstream in(text);
    std::string word;
    // A line whose first word starts with # is a comment; commands may hold # themselves.
    if (!(in >> word) || word[0] == '#') return true;
    if (word == "first") {
        if (read_word16(in, m_presentation.first_slide)) return true;
        error = "bad first slide";
        return false;
    }
    if (word == "numbers") {
        std::string what, more;
        if (in >> what && what == "any" && !(in >> more)) {
            m_any_numbers = true;
            return true;
        }
        error = "expected: numbers any";
        return false;
    }
    if (word == "prefix" || word == "trailer") {
        std::vector<uint8_t>& into = word == "prefix" ? m_prefix : m_trailer;
        if (word == "prefix") m_prefix_set = true;
        // The reader skips up to the first start tag, so the bytes before it cannot hold one.
        if (hex_bytes(in, into) &&
            (word != "prefix" ||
             std::find(m_prefix.begin(), m_prefix.end(), core::lvp::kStartTag) == m_prefix.end()))
            return true;
        error = "expected: " + word + " HH HH ...";
        return false;
    }
    if (word == "slide") {
        auto* slide = new core::Slide;
        std::string name;
        bool ok = read_number(in, slide->number, m_any_numbers);
        // data=N: the data position a compiled file gave the slide, kept in a plain one too.
        std::streampos at = in.tellg();
        std::string maybe;
        if (ok && in >> maybe && maybe.rfind("data=", 0) == 0) {
            char* end = nullptr;
            errno = 0;
            long v = std::strtol(maybe.c_str() + 5, &end, 10);
            ok = !errno && !*end && maybe.size() > 5 && v >= INT32_MIN && v <= INT32_MAX;
            slide->data_offset = static_cast<int32_t>(v);
        } else {
            in.clear();
            in.seekg(at);
        }
        // A slide record may hold an empty name; only the quoted form says so.
        bool quoted = false;
        if (!ok || !read_text_field(in, name, quoted) || (name.empty() && !quoted) ||
            name.size() > kLongestText) {
            delete slide;
            error = "expected: slide NUMBER NAME (NUMBER 1 to 32767), data=OFFSET may come "
                    "before NAME";
            return false;
        }
        if (++m_slides > core::kMostNumbers) {
            delete slide;
            error = "too many slides: a presentation holds at most 32,767";
            return false;
        }
        m_controls = 0;
        slide->file_name = core::duplicate_text(name.c_str());
        m_lists.add_slide(slide);
        return true;
    }
    const KindWord* kind = nullptr;
    for (const KindWord& k : kKinds)
        if (word == k.word) kind = &k;
    if (!kind) {
        error = "unknown record";
        return false;
    }
    if (m_slides > 0 && ++m_controls > core::kMostNumbers) {
        error = "too many controls: a slide holds at most 32,767";
        return false;
    }
    auto* control = new core::Control;
    if (!parse_control(in, kind->kind, *control, m_any_numbers) || !m_lists.add_control(control)) {
        core::free_control(control);
        error = "bad control (or no slide before it)";
        return false;
    }
    return true;
}

std::vector<uint8_t> PresentationTextParser::bytes() const {
    std::vector<uint8_t> b = core::presentation_bytes(m_presentation, false);
    // Empty means the presentation could not be turned into bytes; returning now keeps a prefix
    // and trailer from passing for a file.
    if (b.empty()) return b;
    if (m_prefix_set) {
        // The usual header is everything before the first start tag. It is cut out whole and the
        // given prefix put in its place, so the two may differ in length.
        size_t usual = 0;
        while (usual < b.size() && b[usual] != core::lvp::kStartTag)
            ++usual;
        b.erase(b.begin(), b.begin() + static_cast<long>(usual));
        b.insert(b.begin(), m_prefix.begin(), m_prefix.end());
    }
    b.insert(b.end(), m_trailer.begin(), m_trailer.end());
    return b;
}

bool print_presentation_text(const std::vector<uint8_t>& file, std::ostream& out,
                             std::string& error, bool& compiled) {
    core::Presentation p;
    FILE* f =
        file.empty() ? nullptr : fmemopen(const_cast<uint8_t*>(file.data()), file.size(), "rb");
    int16_t count = f ? core::read_presentation_stream(p, f) : -1;
    compiled = p.compiled;
    core::close_presentation_file(p);
    if (count < 0) {
        core::free_presentation(p);
        error = "not a presentation file, or a damaged one";
        return false;
    }
    // The reader takes what the writer writes, so the file's records are the writer's bytes
    // from the start tag on; what lies before and after is kept as bytes.
    std::vector<uint8_t> plain = core::presentation_bytes(p, false);
    size_t usual = 0, start = 0;
    while (usual < plain.size() && plain[usual] != core::lvp::kStartTag)
        ++usual;
    while (start < file.size() && file[start] != core::lvp::kStartTag)
        ++start;
    size_t records = plain.size() - usual, stop = start + records;
    if (plain.empty() || stop > file.size() ||
        !std::equal(plain.begin() + static_cast<long>(usual), plain.end(),
                    file.begin() + static_cast<long>(start))) {
        core::free_presentation(p);
        error = "the records cannot be written back";
        return false;
    }
    if (compiled) {
        out << "# A compiled presentation, printed as its plain form: the slides' data is not "
               "kept.\n";
    } else if (start != usual ||
               !std::equal(file.begin(), file.begin() + static_cast<long>(start), plain.begin())) {
        print_hex(out, "prefix", file, 0, start);
        if (start == 0) out << "prefix\n";
    }
    bool any_numbers = false;
    for (const core::Slide* s = p.slides; s; s = s->next) {
        any_numbers |= s->number < 1;
        for (const core::Control* c = s->controls; c; c = c->next)
            any_numbers |= c->number < 1;
    }
    if (any_numbers) out << "numbers any\n";
    out << "first " << p.first_slide << '\n';
    for (const core::Slide* s = p.slides; s; s = s->next) {
        out << "slide " << s->number;
        if (s->data_offset != -1) out << " data=" << s->data_offset;
        out << ' ' << text_field(s->file_name ? s->file_name : "") << '\n';
        for (const core::Control* c = s->controls; c; c = c->next) {
            // Escaped: a line break in a command would end the comment and start a record.
            out << "# " << core::printable(core::describe_control(p, c, false)) << '\n';
            out << word_of(c->kind) << ' ' << c->number;
            switch (core::lvp::control_payload(c->kind)) {
            case core::lvp::ControlPayload::TargetAndDelay:
                out << ' ' << c->target << ' ' << c->delay;
                if (c->x1 || c->y1 || c->x2 || c->y2)
                    out << ' ' << c->x1 << ' ' << c->y1 << ' ' << c->x2 << ' ' << c->y2;
                break;
            case core::lvp::ControlPayload::Target:
                out << ' ' << c->x1 << ' ' << c->y1 << ' ' << c->x2 << ' ' << c->y2 << ' '
                    << c->target;
                break;
            case core::lvp::ControlPayload::Command:
                out << ' ' << c->x1 << ' ' << c->y1 << ' ' << c->x2 << ' ' << c->y2 << ' '
                    << text_field(c->command ? c->command : "");
                break;
            case core::lvp::ControlPayload::None:
                out << ' ' << c->x1 << ' ' << c->y1 << ' ' << c->x2 << ' ' << c->y2;
                break;
            }
            out << '\n';
        }
    }
    if (!compiled) print_hex(out, "trailer", file, stop, file.size());
    core::free_presentation(p);
    return true;
}

} // namespace tools
