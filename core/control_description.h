// One line of text saying what a control does, and paths shortened for display.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace core {

struct Control;
struct Presentation;
struct Slide;

// The control's description in a buffer of this operation, valid until its next call. With
// names the target is the shortened file name of p's slide ("INVALID" when no slide has the
// number); without names it is the number in parentheses. The text is always whole.
const char* describe_control(const Presentation& p, const Control* control, bool with_names);

// The same text as describe_control with names, for a caller that has already found the slides
// whose number is the control's target (in list order; none makes it "INVALID").
const char* describe_control_naming(const Control* control,
                                    const std::vector<const Slide*>& targets);

// Every slide number's target text, gathered in one pass over a presentation, so that describing
// all the controls of a large show takes time in proportion to it, not to its square.
class TargetNames {
  public:
    explicit TargetNames(const Presentation& p);
    // The same text as describe_control with names, in the same buffer.
    const char* describe(const Control* control) const;

  private:
    std::vector<std::string> m_names; // by the number's 16 bits
    std::vector<bool> m_known;
};

// The path shortened to fewer than `width` characters by keeping its last components behind an
// ellipsis; "<None>" for an empty path. The buffer is this operation's, valid until its next call.
const char* shorten_path(const char* path, uint16_t width);

} // namespace core
