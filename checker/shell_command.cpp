// A small reader of POSIX shell syntax: enough to find each simple command's program, and to
// know when it is not enough.
#include "checker/shell_command.h"

#include <cctype>
#include <set>

namespace checker {

namespace {

struct Token {
    enum class Kind { Word, Separator, Redirection } kind = Kind::Word;
    std::string text;
    bool quoted = false;                    // some of it was quoted or escaped
    size_t quoted_from = std::string::npos; // where the first quoted part of `text` begins
    bool expanded = false; // it holds an expansion ($, `) whose value only the shell knows
};

bool is_separator_char(char c) {
    return c == ';' || c == '&' || c == '|' || c == '(' || c == ')' || c == '\n';
}

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// Splits the line into words, separators and redirection operators; false when a quote is
// left open or the syntax is past what this reader knows.
bool tokenize(const std::string& line, std::vector<Token>& tokens) {
    size_t i = 0;
    const size_t n = line.size();
    while (i < n) {
        char c = line[i];
        if (is_blank(c)) {
            ++i;
            continue;
        }
        if (c == '#') break; // a comment runs to the end of the line
        if (is_separator_char(c)) {
            Token t{Token::Kind::Separator, std::string(1, c)};
            if ((c == '&' || c == '|' || c == ';') && i + 1 < n && line[i + 1] == c) {
                if (c == ';') return false; // ;; belongs to case
                t.text += c;
                ++i;
            } else if (c == '|' && i + 1 < n && line[i + 1] == '&') {
                t.text += '&';
                ++i;
            }
            tokens.push_back(t);
            ++i;
            continue;
        }
        // A redirection: an optional descriptor number, then < or >.
        size_t digits = i;
        while (digits < n && std::isdigit(static_cast<unsigned char>(line[digits])))
            ++digits;
        if (digits < n && (line[digits] == '<' || line[digits] == '>')) {
            size_t end = digits + 1;
            if (line[digits] == '<' && end < n && line[end] == '<') return false; // here-document
            if (end < n && (line[end] == '>' || line[end] == '&' || line[end] == '|' ||
                            (line[digits] == '<' && line[end] == '>')))
                ++end;
            tokens.push_back({Token::Kind::Redirection, line.substr(i, end - i)});
            i = end;
            continue;
        }
        Token word;
        while (i < n && !is_blank(line[i]) && !is_separator_char(line[i]) && line[i] != '<' &&
               line[i] != '>') {
            char d = line[i];
            if ((d == '\\' || d == '\'' || d == '"') && !word.quoted)
                word.quoted_from = word.text.size();
            if (d == '\\') {
                if (i + 1 >= n) return false;
                word.text += line[i + 1];
                word.quoted = true;
                i += 2;
            } else if (d == '\'') {
                size_t close = line.find('\'', i + 1);
                if (close == std::string::npos) return false;
                word.text += line.substr(i + 1, close - i - 1);
                word.quoted = true;
                i = close + 1;
            } else if (d == '"') {
                size_t j = i + 1;
                for (; j < n && line[j] != '"'; ++j) {
                    if (line[j] == '\\' && j + 1 < n) {
                        word.text += line[++j];
                        continue;
                    }
                    if (line[j] == '$' || line[j] == '`') word.expanded = true;
                    word.text += line[j];
                }
                if (j >= n) return false;
                word.quoted = true;
                i = j + 1;
            } else {
                if (d == '$' || d == '`') {
                    // $( and ` hold commands of their own, with quotes this reader does not
                    // follow: the whole line is left alone.
                    if (d == '`' || (d == '$' && i + 1 < n && line[i + 1] == '(')) return false;
                    word.expanded = true;
                }
                word.text += d;
                ++i;
            }
        }
        tokens.push_back(word);
    }
    return true;
}

bool is_assignment(const Token& t) {
    // NAME= must be unquoted; the value after it may be quoted.
    size_t equals = t.text.find('=');
    if (equals == std::string::npos || equals == 0 || equals >= t.quoted_from) return false;
    if (std::isdigit(static_cast<unsigned char>(t.text[0]))) return false;
    for (size_t k = 0; k < equals; ++k)
        if (!std::isalnum(static_cast<unsigned char>(t.text[k])) && t.text[k] != '_') return false;
    return true;
}

} // namespace

std::optional<std::vector<std::string>> command_programs(const std::string& line) {
    std::vector<Token> tokens;
    if (!tokenize(line, tokens)) return std::nullopt;
    // Words that open or close a compound command: the next word may be a program.
    static const std::set<std::string> kPassThrough = {
        "!", "{", "}", "if", "then", "else", "elif", "fi", "do", "done", "while", "until", "time"};
    // Words that start syntax whose later words are no programs.
    static const std::set<std::string> kUnknown = {"for", "case", "select", "function",
                                                   "in",  "esac", "[["};
    std::vector<std::string> programs;
    bool at_start = true;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.kind == Token::Kind::Separator) {
            at_start = true;
            continue;
        }
        if (t.kind == Token::Kind::Redirection) {
            // Its target is the next word, unless the operator already holds it (>&2 style).
            if (i + 1 < tokens.size() && tokens[i + 1].kind == Token::Kind::Word) ++i;
            continue;
        }
        if (!at_start) continue;
        if (is_assignment(t)) continue;
        if (!t.quoted && kPassThrough.count(t.text)) continue;
        if (!t.quoted && kUnknown.count(t.text)) return std::nullopt;
        if (t.expanded || t.text.empty()) return std::nullopt;
        // NAME ( ... is a function being defined, not NAME being run.
        if (i + 1 < tokens.size() && tokens[i + 1].kind == Token::Kind::Separator &&
            tokens[i + 1].text == "(")
            return std::nullopt;
        programs.push_back(t.text);
        at_start = false;
    }
    return programs;
}

} // namespace checker
