// The slide text form both ways: sldtext's parser, and the printer behind sldtext -d whose lines
// are checked by that parser before they are printed, so that what it prints writes back alike.
#include "tools/slide_text_form.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "core/sld_format.h"
#include "tools/text_lines.h"

namespace tools {

namespace {

namespace sld = core::sld;

bool in_range(long v, long lo, long hi) {
    return v >= lo && v <= hi;
}

// A whole token as a number in a range; base 0 takes 0x for hexadecimal.
bool number(const std::string& token, long lo, long hi, long& out) {
    // strtol would take an empty token for 0 with nothing left over, so it has to be refused here.
    if (token.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(token.c_str(), &end, 0);
    // errno catches a value too big for a long, *end anything after the digits. `out` is set only
    // on success, so callers can put a default in it first. Base 0 also reads a leading 0 as
    // octal: "010" is 8.
    if (errno || *end || !in_range(v, lo, hi)) return false;
    out = v;
    return true;
}

// Runs of white space count as one break, so the spacing is lost; the text records go back to the
// whole line for that reason.
std::vector<std::string> tokens_of(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    std::string t;
    while (in >> t)
        out.push_back(t);
    return out;
}

// "key=value" split; false when the token has no '='.
bool option(const std::string& token, std::string& key, std::string& value) {
    size_t eq = token.find('=');
    if (eq == std::string::npos) return false;
    key = token.substr(0, eq);
    value = token.substr(eq + 1);
    return true;
}

// On failure `h` may be partly filled, so the caller must drop it.
bool parse_header(const std::vector<std::string>& t, SldHeader& h) {
    long hx, hy, level = sld::kNewLevel;
    if (t.size() < 3 || !number(t[1], 1, 32767, hx) || !number(t[2], 1, 32767, hy)) return false;
    size_t i = 3;
    // The level may be left out: a token that is no level leaves the default standing and is read
    // as an option below. The level has to be known first, as it decides which options are
    // allowed.
    if (i < t.size() && number(t[i], sld::kOldLevel, sld::kNewLevel, level)) ++i;
    h.high_x = static_cast<int16_t>(hx);
    h.high_y = static_cast<int16_t>(hy);
    h.level = static_cast<int>(level);
    for (; i < t.size(); ++i) {
        std::string key, value;
        long v;
        // At level 1 this word falls through to option(), which fails for want of a '='.
        if (t[i] == "big-endian" && h.level == sld::kNewLevel) {
            h.big_endian = true;
        } else if (!option(t[i], key, value)) {
            return false;
        } else if (key == "ratio" && h.level == sld::kOldLevel) {
            // A double as its decimal text, or its exact bits after 0x.
            h.ratio_set = true;
            // Only 0x with exactly 16 digits is taken as bits, the form header_line prints when
            // decimal text would not bring the same double back. Other values go to strtod.
            if (value.rfind("0x", 0) == 0 && value.size() == 18) {
                char* end = nullptr;
                uint64_t bits = std::strtoull(value.c_str() + 2, &end, 16);
                if (*end) return false;
                std::memcpy(&h.old_ratio, &bits, sizeof bits);
            } else {
                char* end = nullptr;
                h.old_ratio = std::strtod(value.c_str(), &end);
                if (value.empty() || *end) return false;
            }
        } else if (key == "ratio" && number(value, INT32_MIN, INT32_MAX, v)) {
            // Only level 2 gets here, since the branch above takes each level-1 ratio. The value
            // is the field's integer, not the ratio itself.
            h.ratio_set = true;
            h.ratio = static_cast<int32_t>(v);
        } else if (key == "fill" && number(value, 0, 65535, v)) {
            h.fill_flag = static_cast<uint16_t>(v);
        } else if (key == "filler" && h.level == sld::kOldLevel && number(value, 0, 255, v)) {
            h.filler = static_cast<uint8_t>(v);
        } else if (key == "test" && h.level == sld::kNewLevel && number(value, 0, 65535, v)) {
            h.test_set = true;
            h.test = static_cast<uint16_t>(v);
        } else {
            return false;
        }
    }
    return true;
}

// A vector's first word shares its high byte with the record codes, so from-X values whose high
// byte is one of them cannot be stored.
bool storable_x(long x) {
    // Negative X values near zero have the highest high bytes. -1281 is FAFF in hexadecimal and
    // can be stored; -1280 is FB00, where the record codes begin.
    return x >= 0 || x < -(256 * (255 - sld::kHighestVectorByte));
}

// True when every stroke of the text is a vector the slide holds as drawn: in the 16-bit range,
// and with a first X no record code takes.
bool strokes_storable(long x, long y, long height, const std::string& s) {
    if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX) return false;
    // The bounds lie a unit outside the 16-bit range because conversion drops the fraction:
    // 32767.9 becomes 32767 and -32768.9 becomes -32768, and both fit.
    auto in_word = [](double v) { return v > -32769.0 && v < 32768.0; };
    for (const TextStroke& t : text_strokes(static_cast<double>(x), static_cast<double>(y),
                                            static_cast<double>(height), s)) {
        if (!in_word(t.x1) || !in_word(t.y1) || !in_word(t.x2) || !in_word(t.y2)) return false;
        // Only the first X shares its word with the record codes. It is tested after the fraction
        // is dropped, so -0.5 counts as 0 and passes.
        if (!storable_x(static_cast<int16_t>(t.x1))) return false;
    }
    return true;
}

// fill X Y X Y ... [count=N] [start=Y] [end=X,Y]
bool parse_fill(const std::vector<std::string>& t, SldBytes& slide) {
    std::vector<std::pair<int16_t, int16_t>> points;
    size_t i = 1;
    long x, y;
    // A vertex's Y may not be negative, because a negative Y is what marks a fill's end record.
    // The loop stops at the first token that is no number; an odd coordinate left over then fails
    // as an option without '='.
    while (i + 1 < t.size() && number(t[i], -32768, 32767, x) && number(t[i + 1], 0, 32767, y)) {
        points.emplace_back(static_cast<int16_t>(x), static_cast<int16_t>(y));
        i += 2;
    }
    if (points.empty() || points.size() > 10) return false;
    // These defaults are the values record_line leaves unsaid when it prints a fill, so the two
    // must change together.
    long count = static_cast<long>(points.size()), start_y = -1, end_x = 0, end_y = -1;
    for (; i < t.size(); ++i) {
        std::string key, value;
        if (!option(t[i], key, value)) return false;
        size_t comma = value.find(',');
        if (key == "count" && number(value, -32768, 32767, count)) continue;
        if (key == "start" && number(value, -32768, -1, start_y)) continue;
        if (key == "end" && comma != std::string::npos &&
            number(value.substr(0, comma), -32768, 32767, end_x) &&
            number(value.substr(comma + 1), -32768, -1, end_y))
            continue;
        return false;
    }
    // Nothing is added until every token has been accepted, so a refused fill leaves the slide as
    // it was.
    slide.fill_exact(points, static_cast<int16_t>(count), static_cast<int16_t>(start_y),
                     static_cast<int16_t>(end_x), static_cast<int16_t>(end_y), {});
    return true;
}

} // namespace

// Takes one line at a time, in file order: the header, the records, then an end or no-end. False
// comes with the reason in `error`; blank and comment lines are accepted and add nothing.
bool SlideTextParser::line(const std::string& text, std::string& error, std::string* notice) {
    // A string can hold a NUL, but strtol stops at one, so a number with more text behind a NUL
    // would pass as whole.
    if (text.find('\0') != std::string::npos) {
        error = kNulInLine;
        return false;
    }
    std::vector<std::string> t = tokens_of(text);
    if (t.empty() || t[0][0] == '#') return true;
    const std::string& word = t[0];
    if (word == "header") {
        SldHeader h;
        if (m_have_header || !parse_header(t, h)) {
            error = "expected: header HIGHX HIGHY [LEVEL] [OPTIONS], once";
            return false;
        }
        // Without this the header would be written with the largest ratio the field holds, and
        // nobody told.
        if (h.level == sld::kNewLevel && !h.ratio_set && !plain_ratio(h.high_x, h.high_y)) {
            error = "the extents' aspect ratio passes what the header's field holds: give ratio=";
            return false;
        }
        m_slide.header(h);
        m_have_header = true;
        return true;
    }
    if (!m_have_header) {
        error = "the header comes first";
        return false;
    }
    if (m_no_end) {
        error = "records after no-end";
        return false;
    }
    // Handled before the test for m_ended, so raw bytes may follow the end record. The printer
    // relies on this for whatever trails a slide's end.
    if (word == "bytes") {
        // Raw bytes in hexadecimal: what the file held where no record could say it.
        for (size_t i = 1; i < t.size(); ++i) {
            long b;
            // Two characters are required, so "7" must be written "07". Bytes go in as they are
            // read: after a bad one, those before it on the line are already in the slide.
            if (t[i].size() != 2 || !number("0x" + t[i], 0, 255, b)) {
                error = "expected: bytes HH HH ...";
                return false;
            }
            m_slide.raw({static_cast<uint8_t>(b)});
        }
        return true;
    }
    if (m_ended) {
        error = "records after end";
        return false;
    }
    if (word == "text" || word == "ctext") {
        // Read again from the line itself so that the spaces inside STRING survive; only those
        // before it are skipped. Unlike number(), these reads take decimal only.
        std::istringstream in(text);
        std::string skip, s;
        long x, y, h;
        if (!(in >> skip >> x >> y >> h) || !std::getline(in >> std::ws, s)) {
            error = "expected: text X Y HEIGHT STRING";
            return false;
        }
        if (h < 0 || h > 32767) {
            error = "the height is not 0 to 32767: " + quoted_line(text);
            return false;
        }
        // Every character advances at least a unit of a text of any height that shows: no more
        // of them fit across a slide than its width holds.
        const bool placed = x >= INT32_MIN && x <= INT32_MAX && y >= INT32_MIN && y <= INT32_MAX &&
                            s.size() <= 32767;
        // Half the width is taken off, rounded down: a text 101 units wide starts 50 to the left
        // of X. Only a placed text is measured, which bounds its length; strokes_storable then
        // checks the shifted X.
        if (placed && word == "ctext")
            x -= static_cast<long>(text_width(s, static_cast<int>(h)) / 2);
        if (!placed || !strokes_storable(x, y, h, s)) {
            error = "the text's strokes leave the 16-bit range of a slide's vectors, or start "
                    "at an X from -1280 to -1, which record codes take: " +
                    quoted_line(text);
            return false;
        }
        // Drawn all the same, with blanks where the font has nothing: said, not hidden.
        const std::string missing = missing_strokes(s);
        if (!missing.empty() && notice)
            *notice = "the stroke font has nothing for \"" + missing + "\"; left blank";
        m_slide.text(static_cast<int>(x), static_cast<int>(y), static_cast<int>(h), s);
        return true;
    }
    if (word == "fill") {
        if (parse_fill(t, m_slide)) return true;
        error = "bad record: " + quoted_line(text);
        return false;
    }
    // The records left have only numbers as arguments. They are read at full width here, and each
    // record checks its own count and range below.
    std::vector<long> v;
    for (size_t i = 1; i < t.size(); ++i) {
        long n;
        if (!number(t[i], LONG_MIN, LONG_MAX, n)) {
            error = "bad record: " + quoted_line(text);
            return false;
        }
        v.push_back(n);
    }
    auto words = [&](size_t count, long lo, long hi) {
        if (v.size() != count) return false;
        for (long x : v)
            if (!in_range(x, lo, hi)) return false;
        return true;
    };
    // These two narrow without a check, so they may be used only after words() has passed the
    // count and the range.
    auto w = [&](size_t i) { return static_cast<int16_t>(v[i]); };
    auto b = [&](size_t i) { return static_cast<int8_t>(v[i]); };
    // words() stands first in each condition: it proves that v holds the elements the tests after
    // it index. A rect needs both X values storable, since its sides may start at either.
    if ((word == "colour" || word == "color") && words(1, 0, 255)) {
        m_slide.colour(static_cast<uint8_t>(v[0]));
    } else if (word == "vector" && words(4, -32768, 32767) && storable_x(v[0])) {
        m_slide.vector(w(0), w(1), w(2), w(3));
    } else if (word == "rect" && words(4, -32768, 32767) && storable_x(v[0]) && storable_x(v[2])) {
        m_slide.rectangle(w(0), w(1), w(2), w(3));
    } else if (word == "offset" && words(4, -128, 127)) {
        m_slide.offset_vector(b(0), b(1), b(2), b(3));
    } else if (word == "endpoint" && words(2, -128, 127)) {
        m_slide.endpoint_vector(b(0), b(1));
    } else if (word == "end" && (v.empty() || words(1, 0, 255))) {
        m_slide.end(v.empty() ? 0 : static_cast<uint8_t>(v[0]));
        m_ended = true;
    } else if (word == "no-end" && v.empty()) {
        // Only the flag is set: it stops later lines and keeps finish() from adding an end record.
        m_no_end = true;
    } else {
        error = "bad record: " + quoted_line(text);
        return false;
    }
    return true;
}

// Call once the last line is in. An end record is added only when the text gave neither end nor
// no-end, and m_ended is then set so that a second call adds no other.
bool SlideTextParser::finish(std::string& error) {
    if (!m_have_header) {
        error = "no header";
        return false;
    }
    if (!m_ended && !m_no_end) {
        m_slide.end();
        m_ended = true;
    }
    return true;
}

namespace {

// Reads the slide's bytes in its byte order, as the renderer does.
class Bytes {
  public:
    // Holds a reference, so the bytes must outlive the reader.
    explicit Bytes(const std::vector<uint8_t>& b) : m_b(b) {}
    size_t pos() const { return m_pos; }
    void seek(size_t p) { m_pos = p; }
    bool byte(int& out) {
        if (m_pos >= m_b.size()) return false;
        out = m_b[m_pos++];
        return true;
    }
    // The bytes 01 02 are 258 in big-endian order and 513 in little-endian. A word cut short still
    // uses up its one byte.
    bool word(int16_t& out) {
        int a, b;
        if (!byte(a) || !byte(b)) return false;
        out = static_cast<int16_t>(m_big ? (a << 8 | b) : (b << 8 | a));
        return true;
    }
    // The high byte tells the kind of record and the low byte carries its first value. Big-endian
    // files store the high byte first, so the reads swap while the meaning stays.
    bool head(int& low, int& high) {
        if (m_big) return byte(high) && byte(low);
        return byte(low) && byte(high);
    }
    void big_endian() { m_big = true; }

  private:
    const std::vector<uint8_t>& m_b;
    size_t m_pos = 0;
    bool m_big = false;
};

// Covers `from` up to but not including `to`. The buffer of 4 just holds a space, two digits and
// the closing NUL.
std::string hex_bytes(const std::vector<uint8_t>& b, size_t from, size_t to) {
    std::string s = "bytes";
    char h[4];
    for (size_t i = from; i < to; ++i) {
        std::snprintf(h, sizeof h, " %02x", b[i]);
        s += h;
    }
    return s;
}

// Needs bytes that reach the level and a level already checked, as print_slide_text does. Returns
// an empty line when the header is cut short; otherwise `big` and `length` are set for reading the
// records.
std::string header_line(const std::vector<uint8_t>& b, bool& big, size_t& length) {
    auto le16 = [&](size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); };
    int level = b[sld::kBytesBeforeLevel];
    length = level == sld::kOldLevel ? 34 : 31;
    if (b.size() < length) return "";
    std::ostringstream out;
    SldHeader defaults;
    if (level == sld::kOldLevel) {
        auto hx = static_cast<int16_t>(le16(19)), hy = static_cast<int16_t>(le16(21));
        out << "header " << hx << ' ' << hy << " 1";
        double ratio;
        std::memcpy(&ratio, &b[23], sizeof ratio);
        SldHeader plain;
        plain.high_x = hx;
        plain.high_y = hy;
        plain.level = sld::kOldLevel;
        // The plain ratio is found by writing a header without one, so the printer agrees with the
        // writer by construction. Bytes are compared, not doubles, so that even a differing sign
        // of zero is kept.
        std::vector<uint8_t> expected = SldBytes().header(plain).bytes();
        if (std::memcmp(&expected[23], &b[23], 8) != 0) {
            char text[40];
            // Seventeen digits bring any finite double back exactly. A NaN may return with other
            // bits, and then the bits themselves are printed.
            std::snprintf(text, sizeof text, "%.17g", ratio);
            double back = std::strtod(text, nullptr);
            if (std::memcmp(&back, &ratio, sizeof back) != 0) {
                uint64_t bits;
                std::memcpy(&bits, &ratio, sizeof bits);
                std::snprintf(text, sizeof text, "0x%016" PRIx64, bits);
            }
            out << " ratio=" << text;
        }
        if (le16(31)) out << " fill=" << le16(31);
        if (b[33]) out << " filler=" << int{b[33]};
        big = false;
        return out.str();
    }
    // Read as little-endian whatever the file's order, since this word is what tells the order;
    // w() depends on the answer.
    uint16_t test = le16(29);
    big = test == sld::kByteOrderTestSwapped;
    auto w = [&](size_t at) {
        return big ? static_cast<uint16_t>(b[at] << 8 | b[at + 1]) : le16(at);
    };
    auto hx = static_cast<int16_t>(w(19)), hy = static_cast<int16_t>(w(21));
    out << "header " << hx << ' ' << hy << " 2";
    if (big) out << " big-endian";
    // The 32-bit ratio is two words in file order. Ten million is 00989680 in hexadecimal:
    // little-endian files hold 9680 then 0098, big-endian ones 0098 then 9680.
    uint32_t first = w(23), second = w(25);
    auto ratio = static_cast<int32_t>(big ? first << 16 | second : second << 16 | first);
    // Extents whose plain ratio the field cannot hold have theirs said, as any other.
    const std::optional<int32_t> plain = plain_ratio(hx, hy);
    if (!plain || ratio != *plain) out << " ratio=" << ratio;
    if (w(27)) out << " fill=" << w(27);
    // The swapped test is already said by big-endian. Any other odd value is read as little-endian
    // and kept as a number.
    if (!big && test != sld::kByteOrderTest) out << " test=" << test;
    return out.str();
}

// The friendly line for the record at the reader's position, and where the record ends; empty
// when the bytes end inside it.
std::string record_line(Bytes& in, bool& ended) {
    int low, high;
    if (!in.head(low, high)) return "";
    std::ostringstream out;
    // Offsets are signed bytes: 200 is printed as -56.
    auto s8 = [](int b) { return int{static_cast<int8_t>(static_cast<uint8_t>(b))}; };
    // Up to this value the high byte is no code but the upper half of the vector's from-X. head()
    // has already sorted the two bytes, so they join the same way in either order.
    if (high <= sld::kHighestVectorByte) {
        auto fx = static_cast<int16_t>(static_cast<uint16_t>(low | high << 8));
        int16_t fy, tx, ty;
        if (!in.word(fy) || !in.word(tx) || !in.word(ty)) return "";
        out << "vector " << fx << ' ' << fy << ' ' << tx << ' ' << ty;
        return out.str();
    }
    switch (high) {
    case sld::kOffsetVector: {
        int b1, b2, b3;
        if (!in.byte(b1) || !in.byte(b2) || !in.byte(b3)) return "";
        out << "offset " << s8(low) << ' ' << s8(b1) << ' ' << s8(b2) << ' ' << s8(b3);
        return out.str();
    }
    case sld::kEndOfFile:
        ended = true;
        return low ? "end " + std::to_string(low) : "end";
    case sld::kCommonEndpoint: {
        int b1;
        if (!in.byte(b1)) return "";
        out << "endpoint " << s8(low) << ' ' << s8(b1);
        return out.str();
    }
    case sld::kColour:
        return "colour " + std::to_string(low);
    // Any code without a case of its own lands here too. If it was no fill, the comparison in
    // print_slide_text fails and its bytes are printed instead.
    default: { // a fill, up to its end record: the first whose Y is negative
        int16_t count, start_y;
        if (!in.word(count) || !in.word(start_y)) return "";
        out << "fill";
        size_t vertices = 0;
        for (;;) {
            int l, h;
            int16_t x, y;
            // The head of each vertex is read but not said in the line. One the parser would write
            // otherwise makes the comparison fail, and the record goes out as bytes.
            if (!in.head(l, h) || !in.word(x) || !in.word(y)) return "";
            if (y < 0) {
                if (count != static_cast<int16_t>(vertices)) out << " count=" << count;
                if (start_y != -1) out << " start=" << start_y;
                if (x != 0 || y != -1) out << " end=" << x << ',' << y;
                return out.str();
            }
            out << ' ' << x << ' ' << y;
            ++vertices;
        }
    }
    }
}

} // namespace

bool print_slide_text(const std::vector<uint8_t>& b, std::ostream& out, std::string& error) {
    // The size is tested first, since the tests after it index up to the level byte.
    if (b.size() <= sld::kBytesBeforeLevel ||
        std::memcmp(b.data(), sld::kSignature, sld::kSignatureLength) != 0 ||
        b[sld::kSignatureLength] != sld::kTypeIndicator ||
        (b[sld::kBytesBeforeLevel] != sld::kOldLevel &&
         b[sld::kBytesBeforeLevel] != sld::kNewLevel)) {
        error = "not a slide file";
        return false;
    }
    bool big = false;
    size_t length = 0;
    std::string header = header_line(b, big, length);
    if (header.empty()) {
        error = "the slide ends inside its header";
        return false;
    }
    std::string why;
    SlideTextParser check;
    // The header has no fallback as bytes, because the parser wants a header line first. One it
    // refuses, such as extents of 0, makes the whole slide unprintable.
    if (!check.line(header, why) ||
        !std::equal(check.bytes().begin(), check.bytes().end(), b.begin(), b.begin() + length)) {
        error = "the header cannot be written back";
        return false;
    }
    out << header << '\n';
    Bytes in(b);
    if (big) in.big_endian();
    in.seek(length);
    bool ended = false;
    while (!ended && in.pos() < b.size()) {
        size_t start = in.pos();
        std::string line = record_line(in, ended);
        // An empty line means the reader ran out inside the record, so everything from its start
        // is printed as bytes and the loop ends.
        size_t stop = line.empty() ? b.size() : in.pos();
        // The line stands for the record only when the parser writes back its very bytes.
        SlideTextParser parser;
        // A fresh parser gets the header, for the byte order, and this one line. finish() is not
        // called, as it would add an end record and spoil the size.
        bool same = !line.empty() && parser.line(header, why) && parser.line(line, why) &&
                    parser.bytes().size() == length + (stop - start) &&
                    std::equal(parser.bytes().begin() + static_cast<long>(length),
                               parser.bytes().end(), b.begin() + static_cast<long>(start));
        if (same) {
            out << line << '\n';
        } else {
            // Sixteen bytes a line: a record of 40 gives lines of 16, 16 and 8.
            for (size_t at = start; at < stop; at += 16)
                out << hex_bytes(b, at, std::min(stop, at + 16)) << '\n';
        }
    }
    // Without this line the parser would add an end record the file did not have. It comes last
    // because the parser takes no records after it.
    if (!ended) {
        out << "no-end\n";
        return true;
    }
    for (size_t at = in.pos(); at < b.size(); at += 16)
        out << hex_bytes(b, at, std::min(b.size(), at + 16)) << '\n';
    return true;
}

} // namespace tools
