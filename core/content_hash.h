// Which version of a show this is: a content hash that is the same wherever the show is stored,
// compiled or not, and changes with any slide or control.
#pragma once

#include <string>

namespace core {

class LoadedShow;

// SHA-256, in 64 lowercase hex digits, over the presentation (every slide's number and name and
// every control, in show order) and the SHA-256 of the bytes of every slide it shows, as the
// show gives them, in the same order: a slide's file, its part of a library, or its part of a
// compiled show. A slide that cannot be read counts as a slide of no bytes.
std::string show_content_hash(LoadedShow& show);

// SHA-256 of the bytes, in 64 lowercase hex digits.
std::string sha256_hex(const std::string& bytes);

} // namespace core
