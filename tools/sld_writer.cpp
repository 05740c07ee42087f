// Slide records as CAD programs write them, and a stroke font of our own for labels.
#include "tools/sld_writer.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/replacing_file.h"
#include "core/sld_format.h"

namespace tools {

namespace {

// Each glyph on a grid 4 wide and 6 high, y upwards: polylines separated by spaces, each a run
// of two-digit points "xy".
struct Stroke {
    char c;
    const char* lines;
};

// The search goes from the top and finds capitals only, since strokes_for folds its character
// first. Each run must hold an even number of digits: text_strokes eats them in pairs, and a lone
// last digit would keep its outer loop from ending. 'L', "060040", goes from (0,6) down to (0,0),
// then right to (4,0).
constexpr Stroke kStrokes[] = {
    {'A', "0004264440 0343"},
    {'B', "00063645443303 3342413000"},
    {'C', "4536160501103041"},
    {'D', "00062644422000"},
    {'E', "40000646 0333"},
    {'F', "000646 0333"},
    {'G', "45361605011030414323"},
    {'H', "0006 4046 0343"},
    {'I', "1030 2026 1636"},
    {'J', "0110203136"},
    {'K', "0006 4602 1340"},
    {'L', "060040"},
    {'M', "0006234640"},
    {'N', "00064046"},
    {'O', "100105163645413010"},
    {'P', "00063645443303"},
    {'Q', "100105163645413010 2240"},
    {'R', "00063645443303 2340"},
    {'S', "453616050413334241301001"},
    {'T', "0646 2026"},
    {'U', "060110304146"},
    {'V', "062046"},
    {'W', "0610233046"},
    {'X', "0046 0640"},
    {'Y', "062346 2320"},
    {'Z', "06460040"},
    {'0', "100105163645413010 0145"},
    {'1', "152620 1030"},
    {'2', "05163645440040"},
    {'3', "0516364544334241301001 1333"},
    {'4', "30360242"},
    {'5', "4606033342413000"},
    {'6', "4536160501103041423303"},
    {'7', "064610"},
    {'8', "13040516364544331302011030414233"},
    {'9', "0110304145361605041343"},
    {'.', "2021"},
    {',', "2110"},
    {':', "2122 2425"},
    {'!', "2021 2326"},
    {'?', "05163645443322 2021"},
    {'-', "1333"},
    {'+', "1333 2224"},
    {'/', "0046"},
    {'(', "36252130"},
    {')', "16252110"},
    {'>', "064300"},
    {'<', "460340"},
    {'\'', "2526"},
    {'=', "0242 0444"},
    {'*', "1335 1533 2224"},
};

// Small letters share the capitals' glyphs. The cast to unsigned char is needed because toupper is
// undefined for negative values, which bytes above 0x7F can be.
const char* strokes_for(char c) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const Stroke& s : kStrokes)
        if (s.c == c) return s.lines;
    // An empty string, not null, so that callers may look at the first character without a check.
    return "";
}

} // namespace

SldBytes& SldBytes::raw(std::initializer_list<uint8_t> bytes) {
    m_bytes.insert(m_bytes.end(), bytes);
    return *this;
}

// Uses the byte order that header() stored, so the header has to come before the records. -2 is
// 0xFFFE: FE FF in a little-endian file, FF FE in a big-endian one.
SldBytes& SldBytes::word(int16_t v) {
    auto u = static_cast<uint16_t>(v);
    if (m_big_endian) return raw({static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u & 0xFF)});
    return raw({static_cast<uint8_t>(u & 0xFF), static_cast<uint8_t>(u >> 8)});
}

// A record's first word, with the kind in its high byte and a small value in its low one. It is
// swapped as a word, so the kind comes first in big-endian files.
SldBytes& SldBytes::head(uint8_t low, uint8_t high) {
    if (m_big_endian) return raw({high, low});
    return raw({low, high});
}

// Width over height times 10,000,000, cut to a whole number: 640 by 480 gives 13333333. A zero
// height counts as a ratio of one; 300 by 1 would be 3,000,000,000 and gives nullopt.
std::optional<int32_t> plain_ratio(int16_t high_x, int16_t high_y) {
    if (!high_y) return 10000000;
    const double ratio = 10000000.0 * high_x / high_y;
    // The conversion below truncates; a value past the field's range has no int32_t at all.
    if (ratio <= -2147483649.0 || ratio >= 2147483648.0) return std::nullopt;
    return static_cast<int32_t>(ratio);
}

SldBytes& SldBytes::header(int16_t high_x, int16_t high_y, int level, bool big_endian) {
    SldHeader h;
    h.high_x = high_x;
    h.high_y = high_y;
    h.level = level;
    h.big_endian = big_endian;
    return header(h);
}

SldBytes& SldBytes::header(const SldHeader& h) {
    const char* id = core::sld::kSignature;
    m_bytes.insert(m_bytes.end(), id, id + core::sld::kSignatureLength);
    raw({core::sld::kTypeIndicator, static_cast<uint8_t>(h.level)});
    // The old level is little-endian even when the caller asks for the other order. The choice
    // stays in force for the records that follow.
    m_big_endian = h.big_endian && h.level != core::sld::kOldLevel;
    word(h.high_x).word(h.high_y);
    if (h.level == core::sld::kOldLevel) {
        // Aspect ratio as a double, the hardware-fill flag and a filler byte.
        double ratio = h.ratio_set ? h.old_ratio
                       : h.high_y  ? static_cast<double>(h.high_x) / h.high_y
                                   : 1.0;
        uint8_t b[8];
        std::memcpy(b, &ratio, 8);
        m_bytes.insert(m_bytes.end(), b, b + 8);
        return raw({static_cast<uint8_t>(h.fill_flag & 0xFF),
                    static_cast<uint8_t>(h.fill_flag >> 8), h.filler});
    }
    // A ratio set by the caller is written untouched, even if it disagrees with the sizes; a
    // computed one that does not fit becomes INT32_MAX.
    int32_t ratio = h.ratio_set ? h.ratio : plain_ratio(h.high_x, h.high_y).value_or(INT32_MAX);
    if (m_big_endian) {
        // The halves change places as well as the bytes within them, so 0x01020304 is written 01
        // 02 03 04 here and 04 03 02 01 below.
        word(static_cast<int16_t>(ratio >> 16)).word(static_cast<int16_t>(ratio & 0xFFFF));
    } else {
        word(static_cast<int16_t>(ratio & 0xFFFF)).word(static_cast<int16_t>(ratio >> 16));
    }
    word(static_cast<int16_t>(h.fill_flag));
    // The usual test value goes through word() and so shows the file's real order. A value set by
    // the caller is written low byte first in either order, so it can contradict the rest of the
    // file.
    if (!h.test_set) return word(static_cast<int16_t>(core::sld::kByteOrderTest));
    return raw({static_cast<uint8_t>(h.test & 0xFF), static_cast<uint8_t>(h.test >> 8)});
}

SldBytes& SldBytes::colour(uint8_t c) {
    return head(c, core::sld::kColour);
}

// This record has no kind byte: x1 itself is the first word, standing where other records keep
// their kind. 300 is 0x012C, so head gets 0x2C and 0x01.
SldBytes& SldBytes::vector(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    auto u = static_cast<uint16_t>(x1);
    head(static_cast<uint8_t>(u & 0xFF), static_cast<uint8_t>(u >> 8));
    return word(y1).word(x2).word(y2);
}

// Only the first two bytes form a word and follow the byte order; the other three are single bytes
// in fixed order. The record is five bytes long.
SldBytes& SldBytes::offset_vector(int8_t dx1, int8_t dy1, int8_t dx2, int8_t dy2) {
    head(static_cast<uint8_t>(dx1), core::sld::kOffsetVector);
    return raw({static_cast<uint8_t>(dy1), static_cast<uint8_t>(dx2), static_cast<uint8_t>(dy2)});
}

SldBytes& SldBytes::endpoint_vector(int8_t dx, int8_t dy) {
    head(static_cast<uint8_t>(dx), core::sld::kCommonEndpoint);
    return raw({static_cast<uint8_t>(dy)});
}

// An opening record with the count, one record a vertex, and a closing one; a triangle takes five
// records of six bytes. A negative count means the number of vertices, while any other is written
// as given, even if it does not match.
SldBytes& SldBytes::fill(const std::vector<std::pair<int16_t, int16_t>>& vertices, int count) {
    head(0, core::sld::kSolidFill)
        .word(static_cast<int16_t>(count < 0 ? static_cast<int>(vertices.size()) : count))
        .word(-1);
    for (const auto& [x, y] : vertices)
        head(0, core::sld::kSolidFill).word(x).word(y);
    return head(0, core::sld::kSolidFill).word(0).word(-1);
}

SldBytes& SldBytes::fill_exact(const std::vector<std::pair<int16_t, int16_t>>& vertices,
                               int16_t count, int16_t start_y, int16_t end_x, int16_t end_y,
                               const std::vector<uint8_t>& lows) {
    // lows[0] belongs to the opening record, lows[i + 1] to vertex i and the one after the last
    // vertex to the closing record. Entries left out count as 0.
    auto low = [&](size_t i) { return i < lows.size() ? lows[i] : uint8_t{0}; };
    head(low(0), core::sld::kSolidFill).word(count).word(start_y);
    for (size_t i = 0; i < vertices.size(); ++i)
        head(low(i + 1), core::sld::kSolidFill).word(vertices[i].first).word(vertices[i].second);
    return head(low(vertices.size() + 1), core::sld::kSolidFill).word(end_x).word(end_y);
}

SldBytes& SldBytes::end(uint8_t low) {
    return head(low, core::sld::kEndOfFile);
}

// Each side starts where the one before ended, and the last returns to (x1, y1).
SldBytes& SldBytes::rectangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    return vector(x1, y1, x2, y1)
        .vector(x2, y1, x2, y2)
        .vector(x2, y2, x1, y2)
        .vector(x1, y2, x1, y1);
}

// Gives each character without a glyph once, in order of first appearance: "A~B~" gives "~". A
// blank is not reported, as it only moves the position on.
std::string missing_strokes(const std::string& s) {
    std::string missing;
    for (size_t i = 0; i < s.size(); ++i) {
        size_t length = 1;
        const auto byte = static_cast<unsigned char>(s[i]);
        // A UTF-8 sequence is one character: its lead byte tells how many follow.
        if (byte >= 0xC0) {
            length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
            // Shortens a sequence cut off by the end of the text or not ending in a continuation
            // byte. E2 82 at the very end asks for three bytes and is taken as two.
            while (length > 1 && (i + length > s.size() ||
                                  (static_cast<unsigned char>(s[i + length - 1]) & 0xC0) != 0x80))
                --length;
        }
        const std::string character = s.substr(i, length);
        // The loop's own ++i makes the last step.
        i += length - 1;
        if (character == " " || (length == 1 && *strokes_for(character[0]))) continue;
        if (missing.find(character) == std::string::npos) missing += character;
    }
    return missing;
}

// Each byte advances by the full height, less the gap of two units, a third of the height, after
// the last glyph. "AB" at height 12 is 24 - 4 = 20. The size is widened first so that the product
// is not computed in int.
int64_t text_width(const std::string& s, int height) {
    return s.empty() ? 0 : static_cast<int64_t>(s.size()) * height - height / 3;
}

// Fractions are cut off towards zero, and the strokes' ends must fit in 16 bits.
SldBytes& SldBytes::text(int x, int y, int height, const std::string& s) {
    for (const TextStroke& t : text_strokes(x, y, height, s))
        vector(static_cast<int16_t>(t.x1), static_cast<int16_t>(t.y1), static_cast<int16_t>(t.x2),
               static_cast<int16_t>(t.y2));
    return *this;
}

// (x, y) is the lower left corner of the first glyph. 'L' at (10, 20) with height 12 has a unit of
// 2 and gives two strokes: (10, 32) to (10, 20), then on to (18, 20).
std::vector<TextStroke> text_strokes(double x, double y, double height, const std::string& s) {
    std::vector<TextStroke> out;
    // A glyph is 4 units wide on a 6-unit advance; the height spans 6 units.
    double unit = height / 6.0;
    for (size_t i = 0; i < s.size(); ++i) {
        double gx = x + static_cast<double>(i) * 6 * unit;
        // A character without a glyph draws nothing but still takes its advance, one for each byte
        // of a UTF-8 sequence.
        const char* p = strokes_for(s[i]);
        while (*p) {
            if (*p == ' ') {
                ++p;
                continue;
            }
            // -1 means that the run has no earlier point, so its first point draws nothing and
            // separate polylines are not joined.
            int px = -1, py = -1;
            while (p[0] && p[0] != ' ' && p[1]) {
                int nx = p[0] - '0', ny = p[1] - '0';
                if (px >= 0)
                    out.push_back({gx + px * unit, y + py * unit, gx + nx * unit, y + ny * unit});
                px = nx;
                py = ny;
                p += 2;
            }
        }
    }
    return out;
}

// The reason is set on failure only, and may be null when the caller does not want it.
bool write_bytes(const std::vector<uint8_t>& bytes, const std::string& path, std::string* reason) {
    std::string why;
    const bool ok =
        core::replace_with_bytes(path, bytes.data(), bytes.size(), why, core::Naming::Host);
    if (!ok && reason) *reason = why;
    return ok;
}

// Writes just what has been gathered so far; the end record is not added here, so end() must have
// been called if the file is to have one.
bool SldBytes::write(const std::string& path) const {
    return write_bytes(m_bytes, path);
}

} // namespace tools
