// The text form of a slide that sldtext reads: its lines parsed into slide bytes, and any slide's
// bytes printed as lines that parse back to the very same bytes.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tools/sld_writer.h"

namespace tools {

// Reads the text form a line at a time into slide bytes.
class SlideTextParser {
  public:
    // Takes one line; false, with `error` saying why, when it is not a record of the form. A
    // line taken with something the user should know (a text with characters the stroke font
    // has no strokes for, drawn blank) sets `notice` when given.
    bool line(const std::string& text, std::string& error, std::string* notice = nullptr);
    // Adds the end record unless the text ended the slide (or said it has none); false, with
    // `error`, when no header came.
    bool finish(std::string& error);
    const std::vector<uint8_t>& bytes() const { return m_slide.bytes(); }

  private:
    SldBytes m_slide;
    bool m_have_header = false;
    bool m_ended = false;
    bool m_no_end = false;
};

// Prints a slide's bytes as the text form, every record on a line of its own; a record that no
// friendlier line writes back exactly (odd bytes, a cut-off record, bytes after the end) is
// printed as a `bytes` line. False, with `error`, when the bytes do not open with a slide header.
bool print_slide_text(const std::vector<uint8_t>& slide, std::ostream& out, std::string& error);

} // namespace tools
