// lumihelp: builds the designer's help file from its readable source. A line "@category N Name"
// starts a category, "@page" ends a page, "#" at the start of a line is a comment; every other
// line is help text, at most 79 characters, with cross-references between carets.
#include <cctype>
#include <cstdio>
#include <fstream>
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

namespace {

struct Category {
    int16_t number = 0;
    std::string name;
    std::vector<std::string> lines; // as written to the file, markers included
    int source_line = 0;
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

} // namespace

int main(int argc, char** argv) {
    if (core::answer_help_or_version(argc, argv,
                                     {"lumihelp", "SOURCE LUMIEDIT.HLP",
                                      "Builds the designer's help file from its source text."}))
        return 0;
    if (argc != 3) {
        std::fprintf(stderr, "usage: lumihelp SOURCE LUMIEDIT.HLP\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "lumihelp: cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<Category> categories;
    std::map<int, int> numbers;
    struct Reference {
        std::string name;
        int line;
    };
    std::vector<Reference> wanted;
    bool open = false;
    std::string reference_text;
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("#", 0) == 0) continue;
        if (line.rfind("@category ", 0) == 0) {
            std::istringstream words(line.substr(10));
            int number = 0;
            std::string name;
            if (!(words >> number) || number < 1 || number > 32767)
                return fail(argv[1], n, "a category needs a number from 1 to 32767");
            std::getline(words >> std::ws, name);
            if (name.empty() || name.size() >= designer::help::kNameSize)
                return fail(argv[1], n, "a category needs a name of 1 to 29 characters");
            if (numbers.count(number))
                return fail(argv[1], n,
                            "category " + std::to_string(number) + " is already defined at line " +
                                std::to_string(numbers[number]));
            numbers[number] = n;
            categories.push_back({static_cast<int16_t>(number), name, {}, n});
            open = false;
            continue;
        }
        if (categories.empty()) {
            if (line.empty()) continue;
            return fail(argv[1], n, "text before the first @category");
        }
        if (line == "@page") {
            categories.back().lines.push_back(designer::help::kPageMark);
            continue;
        }
        if (line.size() > designer::help::kLineLength)
            return fail(argv[1], n,
                        "the line has " + std::to_string(line.size()) +
                            " characters; help lines hold at most 79");
        if (line.rfind("*", 0) == 0) return fail(argv[1], n, "a text line may not start with *");
        // A reference open at the end of a line goes on in the next, as the help window reads
        // it; it is checked from the line where it ends.
        const std::vector<designer::HelpPiece> pieces = designer::split_help_line(line, open);
        for (size_t i = 0; i < pieces.size(); ++i) {
            if (!pieces[i].reference) continue;
            reference_text += pieces[i].text;
            if (i + 1 < pieces.size() || !open) {
                wanted.push_back({reference_text, n});
                reference_text.clear();
            }
        }
        categories.back().lines.push_back(line);
    }
    std::set<std::string> names;
    for (const Category& c : categories)
        names.insert(lower(c.name));
    for (const Reference& r : wanted)
        if (r.name != designer::help::kStartReference && !names.count(lower(r.name)))
            return fail(argv[1], r.line,
                        "the cross-reference \"" + r.name + "\" names no category");

    // The first line, the index, then the texts: offsets count from the start of the file.
    const std::string first = std::string(designer::help::kIndexMark) + " Lumivox help\r\n";
    int64_t offset = static_cast<int64_t>(first.size()) +
                     static_cast<int64_t>((categories.size() + 1) * designer::help::kRecordSize);
    std::vector<int32_t> offsets;
    for (Category& c : categories) {
        c.lines.push_back(designer::help::kEndMark);
        offsets.push_back(static_cast<int32_t>(offset));
        for (const std::string& l : c.lines)
            offset += static_cast<int64_t>(l.size()) + 2;
    }
    core::ReplacingFile replacing(argv[2], core::Naming::Host);
    FILE* f = replacing.ready() ? std::fopen(replacing.temporary().c_str(), "wb") : nullptr;
    if (!f) {
        std::fprintf(stderr, "lumihelp: cannot write %s\n", argv[2]);
        return 1;
    }
    core::BinaryWriter out(f);
    out.bytes(first.data(), first.size());
    for (size_t i = 0; i < categories.size(); ++i) {
        char name[designer::help::kNameSize] = {};
        categories[i].name.copy(name, sizeof name - 1);
        out.i16(categories[i].number);
        out.bytes(name, sizeof name);
        out.i32(offsets[i]);
    }
    char none[designer::help::kNameSize] = {};
    out.i16(0);
    out.bytes(none, sizeof none);
    out.i32(designer::help::kIndexEnd);
    for (const Category& c : categories)
        for (const std::string& l : c.lines) {
            out.bytes(l.data(), l.size());
            out.bytes("\r\n", 2);
        }
    out.flush();
    bool ok = out.ok();
    if (std::fclose(f) != 0) ok = false;
    if (!ok || !replacing.commit()) {
        std::fprintf(stderr, "lumihelp: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
