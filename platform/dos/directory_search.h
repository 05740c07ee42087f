// The DOS directory search and current directory on the host: wildcards matched as DOS matches
// them, case-insensitively, and hidden (dot) names never found.
#pragma once

#include <string>
#include <vector>

namespace platform::dos {

// True when the name matches a DOS wildcard pattern: name and extension are matched apart (at
// their last full stop), `*` takes the rest of a part and `?` one character or none at the
// part's end, letters in either case; "*.*" matches every name, with an extension or not.
bool matches_wildcard(const std::string& name, const std::string& pattern);

// The names in the current directory that a search finds, in byte order: with `directories`,
// the subdirectories (with "." and ".." outside the root); without, the regular files that
// match the pattern. Names beginning with a full stop are hidden, as DOS hides its hidden files.
std::vector<std::string> search_directory(const std::string& pattern, bool directories);

// The current directory as an absolute host path; empty when the host cannot tell.
std::string current_directory();
// Makes the folder a DOS name resolves to the current directory; false when it cannot be entered.
bool change_directory(const std::string& dos_name);

} // namespace platform::dos
