// The command-line grammar of every program, read with the C library's getopt_long: the GNU
// rules users already know from the tools around these programs, with nothing to install.
#include "core/program_options.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <getopt.h>

namespace core {

namespace {

// getopt_long answers an option of the table with kFirstCode + its place there, past every
// character it answers on its own ('?', ':', 1).
constexpr int kFirstCode = 256;

// The ids of the two options every program takes, below those of the programs' own.
constexpr int kHelpId = -1;
constexpr int kVersionId = -2;

std::vector<Option> with_help_and_version(const ProgramAbout& about) {
    std::vector<Option> all = about.options;
    all.push_back({"help", 0, Option::Value::None, kHelpId, nullptr, "this text"});
    all.push_back({"version", 0, Option::Value::None, kVersionId, nullptr, "the version"});
    return all;
}

std::string option_form(const Option& o) {
    std::string form = "  ";
    if (o.letter) form += std::string("-") + o.letter + (o.name ? ", " : "");
    if (o.name) form += std::string("--") + o.name;
    if (o.value_name) {
        const std::string value = (o.name ? "=" : " ") + std::string(o.value_name);
        form += o.value == Option::Value::Optional ? "[" + value + "]" : value;
    }
    return form;
}

std::string usage_lines(const ProgramAbout& about) {
    std::string text;
    const char* form = about.usage;
    for (bool first = true;; first = false) {
        const char* end = std::strchr(form, '\n');
        text += (first ? "Usage: " : "       ") + std::string(about.name) + " " +
                std::string(form, end ? static_cast<size_t>(end - form) : std::strlen(form)) + "\n";
        if (!end) break;
        form = end + 1;
    }
    return text;
}

std::string option_lines(const ProgramAbout& about) {
    const std::vector<Option> all = with_help_and_version(about);
    size_t width = 0;
    for (const Option& o : all)
        width = std::max(width, option_form(o).size());
    std::string text;
    for (const Option& o : all) {
        std::string form = option_form(o);
        form.resize(width + 2, ' ');
        const std::string indent(width + 2, ' ');
        text += form;
        for (const char* c = o.help; *c; ++c)
            text += *c == '\n' ? "\n" + indent : std::string(1, *c);
        text += "\n";
    }
    return text;
}

// The long options of the table whose names begin with `typed`, each meaning counted once.
std::vector<const Option*> long_matches(const std::vector<Option>& all, const std::string& typed) {
    std::vector<const Option*> found;
    for (const Option& o : all) {
        if (!o.name || std::strncmp(o.name, typed.c_str(), typed.size()) != 0) continue;
        if (typed == o.name) return {&o};
        if (std::none_of(found.begin(), found.end(),
                         [&](const Option* f) { return f->id == o.id; }))
            found.push_back(&o);
    }
    return found;
}

// Why getopt_long refused `word` (the word it stopped at, or the letter `letter`).
std::string refusal(const std::vector<Option>& all, const std::string& word, int letter,
                    bool value_missing) {
    if (word.rfind("--", 0) == 0) {
        const size_t equals = word.find('=');
        const std::string typed = word.substr(2, equals == std::string::npos ? equals : equals - 2);
        const std::vector<const Option*> found = long_matches(all, typed);
        if (found.size() > 1) {
            std::string names;
            for (const Option* o : found)
                names += std::string(names.empty() ? "" : ", ") + "--" + o->name;
            return "ambiguous option: --" + typed + " (" + names + ")";
        }
        if (found.size() == 1 && value_missing)
            return std::string("--") + found[0]->name + " needs a value";
        if (found.size() == 1 && equals != std::string::npos)
            return std::string("--") + found[0]->name + " takes no value";
        return "unknown option: " + word.substr(0, equals);
    }
    const std::string short_form = std::string("-") + static_cast<char>(letter ? letter : '?');
    if (value_missing) return short_form + " needs a value";
    return "unknown option: " + (letter ? short_form : word);
}

// The usage lines and the options listed, as a wrong command line prints them.
std::string usage_text(const ProgramAbout& about) {
    return usage_lines(about) + option_lines(about);
}

// What --help prints: the usage, the purpose and the options.
std::string help_text(const ProgramAbout& about) {
    return usage_lines(about) + about.purpose + "\n\n" + option_lines(about) + "\nSee " +
           about.name + "(1).\n";
}

} // namespace

int wrong_usage(const ProgramAbout& about, const std::string& problem) {
    std::fprintf(stderr, "%s: %s\n%s", about.name, problem.c_str(), usage_text(about).c_str());
    return kWrongUsage;
}

CommandLine read_command_line(int argc, char** argv, const ProgramAbout& about,
                              const TakeOption& take, Unknown unknown) {
    const std::vector<Option> all = with_help_and_version(about);
    std::vector<option> table;
    // "-" first: words that are not options come back in place, as code 1; ":" next: a
    // missing value is told apart from an unknown option.
    std::string letters = "-:";
    for (size_t i = 0; i < all.size(); ++i) {
        const Option& o = all[i];
        const int has = o.value == Option::Value::None       ? no_argument
                        : o.value == Option::Value::Required ? required_argument
                                                             : optional_argument;
        // Two spellings of one option share a code, so that a prefix of both is no ambiguity.
        size_t first = 0;
        while (all[first].id != o.id)
            ++first;
        const int code = kFirstCode + static_cast<int>(first);
        if (o.name) table.push_back({o.name, has, nullptr, code});
        if (o.letter)
            letters += std::string(1, o.letter) + (has == required_argument   ? ":"
                                                   : has == optional_argument ? "::"
                                                                              : "");
    }
    table.push_back({nullptr, 0, nullptr, 0});
    // A copy of argv, so that the caller's words stay as they were.
    std::vector<char*> words(argv, argv + argc);
    words.push_back(nullptr);
    CommandLine line;
    opterr = 0; // the refusals are said here, with the usage
    optind = 0; // 0, not 1: getopt_long starts afresh, also when called a second time
    for (;;) {
        const int at = optind == 0 ? 1 : optind; // the word getopt_long reads next
        int c = getopt_long(argc, words.data(), letters.c_str(), table.data(), nullptr);
        if (c == -1) break;
        if (c == 1) {
            line.words.emplace_back(optarg);
            continue;
        }
        const Option* o = nullptr;
        if (c >= kFirstCode) {
            o = &all[static_cast<size_t>(c - kFirstCode)];
        } else {
            for (const Option& each : all)
                if (each.letter && each.letter == c) o = &each;
        }
        if (!o) {
            if (c == '?' && unknown == Unknown::Ignored) continue;
            const std::string word = at < argc ? words[static_cast<size_t>(at)] : "";
            // For a long option getopt_long sets optopt to its code, or to 0 when unknown.
            const int letter = optopt > 0 && optopt < kFirstCode ? optopt : 0;
            line.end = wrong_usage(about, refusal(all, word, letter, c == ':'));
            return line;
        }
        if (o->id == kHelpId || o->id == kVersionId) {
            if (o->id == kHelpId)
                std::fputs(help_text(about).c_str(), stdout);
            else
                std::printf("%s (Lumivox) %s\n", about.name, kVersion);
            line.end = 0;
            return line;
        }
        std::string problem;
        if (!take(o->id, optarg ? optarg : "", problem)) {
            line.end = wrong_usage(about, problem);
            return line;
        }
    }
    for (int i = optind; i < argc; ++i)
        line.words.emplace_back(words[static_cast<size_t>(i)]);
    if (unknown == Unknown::Ignored) {
        if (line.words.size() > about.most_words) line.words.resize(about.most_words);
    } else if (line.words.size() < about.fewest_words) {
        line.end = wrong_usage(about, line.words.empty() ? "no name given" : "a name is missing");
    } else if (line.words.size() > about.most_words) {
        line.end = wrong_usage(about, "one name too many: " + line.words[about.most_words]);
    }
    return line;
}

} // namespace core
