// The programs a shell command line runs, read as the shell reads it, for lumicheck's warnings.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace checker {

// The program word of each simple command in the line, in order: after `;`, `&`, `&&`, `||`,
// `|`, `(` and `)`, past assignments (FOO=1), redirections (>out, 2>&1) and the words that
// only open or close a compound command (if, then, do, !, { ...). nullopt when the line cannot
// be read with confidence (an unclosed quote, a program named by an expansion, for, case, a
// function definition, a here-document): the caller then says nothing about it.
std::optional<std::vector<std::string>> command_programs(const std::string& line);

} // namespace checker
