// The text form of a presentation that lvptext reads: its lines parsed into a presentation, and
// a presentation file printed as lines that write the same file back.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "core/presentation.h"

namespace tools {

// Reads the text form a line at a time into a presentation, which it fills.
class PresentationTextParser {
  public:
    explicit PresentationTextParser(core::Presentation& p) : m_presentation(p), m_lists(p) {}
    // Takes one line; false, with `error` saying why, when it is not a record of the form.
    bool line(const std::string& text, std::string& error);
    // The bytes of the plain file: the presentation's records, between the header bytes and the
    // bytes after the end mark that the text gave (the usual header and nothing, unless it said).
    std::vector<uint8_t> bytes() const;

  private:
    core::Presentation& m_presentation;
    core::ListBuilder m_lists;
    // Past these counts the file would be one that every program refuses to read.
    int m_slides = 0, m_controls = 0;
    // Numbers below 1 allowed, for files that hold them.
    bool m_any_numbers = false;
    bool m_prefix_set = false;
    std::vector<uint8_t> m_prefix;
    std::vector<uint8_t> m_trailer;
};

// Prints a presentation file's bytes as the text form. A compiled presentation is printed as
// its plain form, and `compiled` says so. False, with `error`, when the bytes are no
// presentation the reader takes.
bool print_presentation_text(const std::vector<uint8_t>& file, std::ostream& out,
                             std::string& error, bool& compiled);

} // namespace tools
