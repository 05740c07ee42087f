// The visit log's lines written and read through libcsv.
#include "show/visit_log_format.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <csv.h>
#include <deque>
#include <iterator>
#include <optional>
#include <vector>

namespace show {

namespace {

const char* const kEventNames[] = {"start", "loaded", "shown",   "click",   "miss",
                                   "timed", "idle",   "command", "resumed", "end"};

// The columns of logs written before the show, version and missed columns, and of today's.
constexpr size_t kOldFields = 8;
constexpr size_t kFields = 11;

// A quoted field may hold line breaks, but a record is never longer than this many lines: an
// open quote that damage left is not allowed to swallow the rest of the log.
constexpr size_t kMostLinesARecord = 256;

// A line longer than this is no line the player wrote (its names and commands are short): it is
// passed over unread, so a file of no line breaks costs no more memory than this.
constexpr size_t kLongestLine = 1 << 20;

// The next physical line without its line break; a longer one than kLongestLine comes back
// as `too_long`, read to its end but not kept. False at the end of the stream.
bool read_line(std::istream& in, std::string& line, bool& too_long) {
    line.clear();
    too_long = false;
    char buffer[4096];
    bool any = false;
    for (;;) {
        in.getline(buffer, sizeof buffer);
        const auto got = static_cast<size_t>(in.gcount());
        if (got == 0 && !in) return any;
        any = true;
        // A good stream found the line break, which gcount counts; otherwise the buffer was
        // full or the stream ended.
        const size_t text = in.good() ? got - 1 : got;
        if (!too_long && line.size() + text <= kLongestLine)
            line.append(buffer, text);
        else
            too_long = true;
        if (in.fail() && !in.eof() && !in.bad()) {
            in.clear(); // the buffer was full: the line goes on
            continue;
        }
        return true;
    }
}

void add_field(std::string& line, const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        line += text;
        return;
    }
    std::string quoted(text.size() * 2 + 2, '\0');
    quoted.resize(csv_write(quoted.data(), quoted.size(), text.data(), text.size()));
    line += quoted;
}

void add_number(std::string& line, int64_t n) {
    if (n >= 0) line += std::to_string(n);
}

std::optional<int64_t> parse_time(const std::string& t) {
    int y, mo, d, h, mi, s, ms;
    char z = 0;
    if (t.size() != 24 ||
        std::sscanf(t.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%3d%c", &y, &mo, &d, &h, &mi, &s, &ms,
                    &z) != 8 ||
        z != 'Z')
        return std::nullopt;
    using namespace std::chrono;
    year_month_day day{year{y}, month{static_cast<unsigned>(mo)},
                       std::chrono::day{static_cast<unsigned>(d)}};
    if (!day.ok() || h > 23 || mi > 59 || s > 60 || h < 0 || mi < 0 || s < 0 || ms < 0)
        return std::nullopt;
    int64_t days_ms = int64_t{sys_days{day}.time_since_epoch().count()} * 86400000;
    return days_ms + ((int64_t{h} * 60 + mi) * 60 + s) * 1000 + ms;
}

// A number field: empty for none (-1), else digits within [low, high].
bool parse_number(const std::string& text, int64_t low, int64_t high, int64_t& value) {
    value = -1;
    if (text.empty()) return true;
    if (text.size() > 19) return false;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (*end || v < low || v > high) return false;
    value = v;
    return true;
}

bool parse_record(const std::vector<std::string>& f, VisitRecord& r) {
    if (f.size() != kFields && f.size() != kOldFields) return false;
    auto time = parse_time(f[0]);
    if (!time) return false;
    const auto* kind = std::find(std::begin(kEventNames), std::end(kEventNames), f[1]);
    if (kind == std::end(kEventNames)) return false;
    int64_t slide, control, x, y, missed = -1;
    if (!parse_number(f[2], -32768, 32767, slide) || !parse_number(f[4], -32768, 32767, control) ||
        !parse_number(f[6], INT32_MIN, INT32_MAX, x) ||
        !parse_number(f[7], INT32_MIN, INT32_MAX, y))
        return false;
    if (f[6].empty() != f[7].empty()) return false;
    if (f.size() == kFields && !parse_number(f[10], 0, INT64_MAX, missed)) return false;
    r = VisitRecord{};
    r.time = *time;
    r.event = static_cast<VisitEvent>(kind - std::begin(kEventNames));
    r.slide = static_cast<int>(slide);
    r.slide_name = f[3];
    r.control = static_cast<int>(control);
    r.control_description = f[5];
    r.has_position = !f[6].empty();
    r.x = r.has_position ? static_cast<int32_t>(x) : 0;
    r.y = r.has_position ? static_cast<int32_t>(y) : 0;
    if (f.size() == kFields) {
        r.show = f[8];
        r.version = f[9];
        r.missed = missed;
    }
    return true;
}

} // namespace

std::string csv_field(const std::string& text) {
    std::string field;
    add_field(field, text);
    return field;
}

const char* visit_event_name(VisitEvent e) {
    return kEventNames[static_cast<size_t>(e)];
}

std::string iso_time(int64_t ms) {
    using namespace std::chrono;
    sys_time<milliseconds> t{milliseconds{ms}};
    sys_days day = floor<days>(t);
    year_month_day ymd{day};
    hh_mm_ss<milliseconds> time{t - day};
    char text[40];
    std::snprintf(
        text, sizeof text, "%04d-%02u-%02uT%02ld:%02ld:%02ld.%03ldZ", static_cast<int>(ymd.year()),
        static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
        static_cast<long>(time.hours().count()), static_cast<long>(time.minutes().count()),
        static_cast<long>(time.seconds().count()), static_cast<long>(time.subseconds().count()));
    return text;
}

std::string format_visit_record(const VisitRecord& r) {
    std::string line = iso_time(r.time);
    line += ',';
    line += visit_event_name(r.event);
    line += ',';
    add_number(line, r.slide);
    line += ',';
    add_field(line, r.slide_name);
    line += ',';
    add_number(line, r.control);
    line += ',';
    add_field(line, r.control_description);
    line += ',';
    if (r.has_position)
        line += std::to_string(r.x) + ',' + std::to_string(r.y);
    else
        line += ',';
    line += ',';
    add_field(line, r.show);
    line += ',';
    add_field(line, r.version);
    line += ',';
    add_number(line, r.missed);
    line += '\n';
    return line;
}

struct VisitLogReader::State {
    explicit State(std::istream& in) : in(in) { csv_init(&parser, CSV_STRICT); }
    ~State() { csv_free(&parser); }

    // The physical line k of those not yet taken (read from the stream when needed), its line
    // break put back; false at the end of the log.
    bool line(size_t k, const std::string*& text) {
        while (lines.size() <= k) {
            std::string next;
            bool too_long = false;
            if (!read_line(in, next, too_long)) return false;
            // Kept as a line of one stray quote: no record, and damaged by itself.
            if (too_long) next = "\"\"\"";
            lines.push_back(std::move(next));
            lines.back() += '\n';
        }
        text = &lines[k];
        return true;
    }

    void restart() {
        csv_free(&parser);
        csv_init(&parser, CSV_STRICT);
    }

    static void on_field(void* text, size_t length, void* data) {
        auto* s = static_cast<State*>(data);
        if (s->rows > 0 || s->fields.size() > kFields) {
            s->extra = true;
            return;
        }
        s->fields.emplace_back(static_cast<const char*>(text), length);
    }
    static void on_row(int, void* data) { ++static_cast<State*>(data)->rows; }

    std::istream& in;
    std::deque<std::string> lines;
    csv_parser parser;
    std::vector<std::string> fields;
    int rows = 0;
    bool extra = false;
};

VisitLogReader::VisitLogReader(std::istream& in) : m_state(std::make_unique<State>(in)) {}

VisitLogReader::~VisitLogReader() = default;

VisitLogReader::Read VisitLogReader::next(VisitRecord& r) {
    State& s = *m_state;
    s.fields.clear();
    s.rows = 0;
    s.extra = false;
    size_t used = 0;
    bool parsed = true;
    const std::string* text = nullptr;
    while (s.rows == 0 && used < kMostLinesARecord && s.line(used, text)) {
        ++used;
        if (csv_parse(&s.parser, text->data(), text->size(), State::on_field, State::on_row, &s) !=
            text->size()) {
            parsed = false;
            break;
        }
    }
    if (used == 0) return Read::End;
    bool whole = parsed && s.rows == 1 && !s.extra;
    if (!whole) s.restart();
    Read read = Read::Damaged;
    if (whole && s.fields.size() >= 2 && s.fields[0] == "time" && s.fields[1] == "event")
        read = Read::Header;
    else if (whole && parse_record(s.fields, r))
        read = Read::Record;
    // A damaged line is the first line only: the lines after it are read again as lines of
    // their own, so that one broken quote loses one line.
    size_t taken = read == Read::Damaged ? 1 : used;
    s.lines.erase(s.lines.begin(), s.lines.begin() + static_cast<std::ptrdiff_t>(taken));
    return read;
}

} // namespace show
