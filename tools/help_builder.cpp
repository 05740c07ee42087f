// lumihelp: builds the designer's help file from its readable source. A line "@category N Name"
// starts a category, "@page" ends a page, "#" at the start of a line is a comment; every other
// line is help text, at most 79 characters, with cross-references between carets.
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/binary_io.h"
#include "core/program_options.h"
#include "core/replacing_file.h"
#include "designer/help/help_file.h"
#include "designer/help/help_format.h"
#include "platform/backends/ending_signals.h"
#include "platform/dos/host_files.h"

namespace {

struct Category {
    int16_t number = 0;
    std::string name;
    int source_line = 0;
    int64_t offset = 0; // of its first text line in the file
};

std::string lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

int fail(const std::string& where, int line, const std::string& what) {
    std::fprintf(stderr, "%s:%d: %s\n", where.c_str(), line, what.c_str());
    return 1;
}

// Reads the next source line without its line end; at most 80 characters are kept (a help line
// holds 79, so a longer one is an error whatever its length), the rest is only counted in
// `length`. Read in chunks, so that even gigabytes of source pass quickly.
bool read_source_line(FILE* in, std::string& line, size_t& length) {
    line.clear();
    length = 0;
    char chunk[256];
    bool any = false;
    while (std::fgets(chunk, sizeof chunk, in)) {
        any = true;
        size_t n = std::strlen(chunk);
        const bool ended = n > 0 && chunk[n - 1] == '\n';
        if (ended) --n;
        if (line.size() <= designer::help::kLineLength)
            line.append(chunk, std::min(n, designer::help::kLineLength + 1 - line.size()));
        length += n;
        if (ended) break;
    }
    if (length > 0 && length == line.size() && line.back() == '\r') {
        line.pop_back();
        --length;
    }
    return any;
}

// What one source line is, for both passes.
enum class LineKind { Comment, Category, Page, Text };

LineKind kind_of(const std::string& line) {
    if (line.rfind("#", 0) == 0) return LineKind::Comment;
    if (line.rfind("@category ", 0) == 0) return LineKind::Category;
    if (line == "@page") return LineKind::Page;
    return LineKind::Text;
}

// The largest offset the index's 32-bit fields hold.
constexpr int64_t kLargestOffset = INT32_MAX;

} // namespace

int main(int argc, char** argv) {
    platform::end_at_once_on_signals();
    static const core::ProgramAbout about = {
        "lumihelp",
        "SOURCE LUMIEDIT.HLP",
        "Builds the designer's help file from its source text.",
        {},
        2,
        2};
    const core::CommandLine command = core::read_command_line(argc, argv, about);
    if (command.end) return *command.end;
    const char* const source = command.words[0].c_str();
    const char* const target = command.words[1].c_str();
    // A named pipe is read as it comes (a generated source of any size, as the builder reads
    // it in one pass until it refuses it); a folder or a device is refused at once.
    std::string reason;
    FILE* in = platform::dos::is_fifo(source) ? std::fopen(source, "rb")
                                              : platform::dos::open_regular_file(source, reason);
    if (!in && reason.empty()) reason = platform::dos::last_failure();
    if (!in) {
        std::fprintf(stderr, "lumihelp: cannot read %s: %s\n", source, reason.c_str());
        return 1;
    }
    std::setvbuf(in, nullptr, _IOFBF, 1 << 20);
    // The first pass checks every line and places every category; only the names and offsets
    // are kept, so a source of any size is read in little memory and refused as soon as the
    // file it makes could not be indexed.
    const std::string first = std::string(designer::help::kIndexMark) + " Lumivox help\r\n";
    std::vector<Category> categories;
    std::map<int, int> numbers;
    struct Reference {
        std::string name;
        int line;
    };
    std::vector<Reference> wanted;
    bool open = false;
    int opened_at = 0;
    std::string reference_text;
    std::string line;
    size_t length = 0;
    int64_t text_bytes = 0; // of the texts so far, end marks included
    int n = 0;
    for (n = 1; read_source_line(in, line, length); ++n) {
        const LineKind kind = kind_of(line);
        if (kind == LineKind::Comment) continue;
        if (kind == LineKind::Category) {
            if (length > line.size())
                return fail(source, n, "a category needs a name of 1 to 29 characters");
            std::istringstream words(line.substr(10));
            int number = 0;
            std::string name;
            if (!(words >> number) || number < 1 || number > 32767)
                return fail(source, n, "a category needs a number from 1 to 32767");
            std::getline(words >> std::ws, name);
            if (name.empty() || name.size() >= designer::help::kNameSize)
                return fail(source, n, "a category needs a name of 1 to 29 characters");
            if (numbers.count(number))
                return fail(source, n,
                            "category " + std::to_string(number) + " is already defined at line " +
                                std::to_string(numbers[number]));
            if (open)
                return fail(source, opened_at,
                            "the cross-reference opened here is not closed in its category");
            if (!categories.empty()) text_bytes += 2 + 2; // the *E line that ends the last one
            numbers[number] = n;
            categories.push_back({static_cast<int16_t>(number), name, n, text_bytes});
            continue;
        }
        if (categories.empty()) {
            if (line.empty()) continue;
            return fail(source, n, "text before the first @category");
        }
        if (kind == LineKind::Page) {
            text_bytes += 2 + 2;
        } else {
            if (length > designer::help::kLineLength)
                return fail(source, n,
                            "the line has " + std::to_string(length) +
                                " characters; help lines hold at most 79");
            if (line.rfind("*", 0) == 0) return fail(source, n, "a text line may not start with *");
            // A reference open at the end of a line goes on in the next, as the help window
            // reads it; it is checked from the line where it ends.
            const bool was_open = open;
            const std::vector<designer::HelpPiece> pieces =
                line.find(designer::help::kReference) == std::string::npos && !open
                    ? std::vector<designer::HelpPiece>{}
                    : designer::split_help_line(line, open);
            if (!was_open && open) opened_at = n;
            for (size_t i = 0; i < pieces.size(); ++i) {
                if (!pieces[i].reference) continue;
                reference_text += pieces[i].text;
                if (i + 1 < pieces.size() || !open) {
                    wanted.push_back({reference_text, n});
                    reference_text.clear();
                }
            }
            text_bytes += static_cast<int64_t>(line.size()) + 2;
        }
        // The index can only point below 2 GB: a category whose text starts past it cannot be
        // found, and one that ends past it cannot be read to its end. The index is taken at
        // its largest (every category number used), so the check needs no second look.
        if (static_cast<int64_t>(first.size()) + 36 * 32768 + text_bytes > kLargestOffset)
            return fail(source, n, "the help file would pass 2 GB, which its index cannot address");
    }
    if (open) return fail(source, opened_at, "the cross-reference opened here is never closed");
    std::set<std::string> names;
    for (const Category& c : categories)
        names.insert(lower(c.name));
    for (const Reference& r : wanted)
        if (r.name != designer::help::kStartReference && !names.count(lower(r.name)))
            return fail(source, r.line, "the cross-reference \"" + r.name + "\" names no category");

    // The first line, the index, then the texts: offsets count from the start of the file.
    const int64_t texts_at =
        static_cast<int64_t>(first.size()) +
        static_cast<int64_t>((categories.size() + 1) * designer::help::kRecordSize);
    core::ReplacingFile replacing(target, core::Naming::Host);
    FILE* f = replacing.ready() ? std::fopen(replacing.temporary().c_str(), "wb") : nullptr;
    if (!f) {
        std::fprintf(
            stderr, "lumihelp: cannot write %s: %s\n", target,
            (replacing.ready() ? platform::dos::last_failure() : replacing.failure()).c_str());
        return 1;
    }
    core::BinaryWriter out(f);
    out.bytes(first.data(), first.size());
    for (const Category& c : categories) {
        char name[designer::help::kNameSize] = {};
        c.name.copy(name, sizeof name - 1);
        out.i16(c.number);
        out.bytes(name, sizeof name);
        out.i32(static_cast<int32_t>(texts_at + c.offset));
    }
    char none[designer::help::kNameSize] = {};
    out.i16(0);
    out.bytes(none, sizeof none);
    out.i32(designer::help::kIndexEnd);
    // The second pass writes the texts the first one checked.
    if (std::fseek(in, 0, SEEK_SET) != 0) {
        std::fprintf(stderr, "lumihelp: cannot read %s again\n", source);
        return 1;
    }
    bool in_category = false;
    auto end_category = [&] {
        out.bytes(designer::help::kEndMark, std::strlen(designer::help::kEndMark));
        out.bytes("\r\n", 2);
    };
    while (read_source_line(in, line, length)) {
        const LineKind kind = kind_of(line);
        if (kind == LineKind::Comment) continue;
        if (kind == LineKind::Category) {
            if (in_category) end_category();
            in_category = true;
            continue;
        }
        if (!in_category) continue;
        const std::string& text =
            kind == LineKind::Page ? std::string(designer::help::kPageMark) : line;
        out.bytes(text.data(), text.size());
        out.bytes("\r\n", 2);
    }
    if (in_category) end_category();
    out.flush();
    if (std::ferror(in)) {
        std::fprintf(stderr, "lumihelp: cannot read %s: %s\n", source,
                     platform::dos::last_failure().c_str());
        return 1;
    }
    std::fclose(in);
    std::string failure = out.ok() ? "" : out.failure();
    if (std::fclose(f) != 0 && failure.empty()) failure = platform::dos::last_failure();
    if (failure.empty() && !replacing.commit()) failure = replacing.failure();
    if (!failure.empty()) {
        std::fprintf(stderr, "lumihelp: cannot write %s: %s\n", target, failure.c_str());
        return 1;
    }
    return 0;
}
