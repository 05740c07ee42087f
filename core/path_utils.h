// Splitting DOS paths into drive and directory, name and extension.
#pragma once

#include <string>

namespace core {

// Drive and directory, up to and including the last separator ("C:\SHOW\" of C:\SHOW\INTRO.SLD).
std::string dir_of(const std::string& path);

// Name and extension of the last component (INTRO.SLD).
std::string name_ext_of(const std::string& path);

// The name alone, without its extension (INTRO).
std::string base_name_of(const std::string& path);

// The path without its extension (C:\SHOW\INTRO). Host names keep their full length.
std::string strip_extension(const std::string& path);

// The text in upper case, as DOS showed and stored typed names.
std::string upper_case(std::string text);

// True when the text holds a path separator (a backslash, or a slash on this host).
bool has_separator(const std::string& path);

// The path of a slide file: the name itself when it holds a separator, else the directory of
// the presentation name followed by it; then ".SLD". A relative name with a separator is taken
// beside the presentation when a file is there, else from the current folder.
std::string slide_file_path(const std::string& presentation_name, const std::string& slide_name);

// The other place a relative name with a separator is looked for, the current folder; empty for
// a name that has only one place.
std::string slide_file_from_here(const std::string& presentation_name,
                                 const std::string& slide_name);

} // namespace core
