// The in-memory presentation: slides, their controls, and who owns what.
#pragma once

#include <cstdint>
#include <cstdio>

#include "core/lvp_format.h"

namespace core {

struct Control {
    int16_t kind = -1;
    int16_t number = 0;
    int16_t x1 = 0;
    int16_t y1 = 0;
    int16_t x2 = 0;
    int16_t y2 = 0;
    int16_t target = -1;
    char* command = nullptr;
    int32_t delay = 0;
    Control* next = nullptr;
    Control* prev = nullptr;
};

struct Slide {
    int16_t number = 0;
    Control* controls = nullptr;
    Slide* next = nullptr;
    Slide* prev = nullptr;
    char* file_name = nullptr;
    int32_t data_offset = -1;
};

struct Presentation {
    Slide* slides = nullptr;
    int16_t first_slide = -1;
    bool compiled = false;
    FILE* file = nullptr;
};

// The one presentation a program holds; only a program's entry point names it and hands it on.
extern Presentation presentation;

// True when the control's kind is the given one.
inline bool is_kind(const Control& control, ControlKind kind) {
    return control.kind == static_cast<int16_t>(kind);
}

// Releases every slide (head first) and empties the list; first_slide, compiled and file stay.
void free_presentation(Presentation& p);

// A presentation whose slides are released when it goes out of scope, whichever way: for a
// program or a test that builds its own.
struct OwnedPresentation : Presentation {
    OwnedPresentation() = default;
    OwnedPresentation(const OwnedPresentation&) = delete;
    OwnedPresentation& operator=(const OwnedPresentation&) = delete;
    ~OwnedPresentation() { free_presentation(*this); }
};

// Releases a slide's controls, its name and the slide itself; does not unlink it; null is allowed.
void free_slide(Slide* slide);

// Releases a control's command and the control; does not unlink it; null is allowed.
void free_control(Control* control);

// Copies a text into a new heap block of exactly its length plus one; null when out of memory.
char* duplicate_text(const char* text);

// Builds the lists in file order, in constant time per record, as the file readers need.
class ListBuilder {
  public:
    explicit ListBuilder(Presentation& p) : m_presentation(p) {}
    // Links a slide at the end of the list; it becomes the current slide.
    void add_slide(Slide* slide);
    // Links a control at the end of the current slide's list; false when there is no slide yet.
    bool add_control(Control* control);
    Slide* current_slide() const { return m_last_slide; }

  private:
    Presentation& m_presentation;
    Slide* m_last_slide = nullptr;
    Control* m_last_control = nullptr;
};

// Closes the presentation stream if one is open.
void close_presentation_file(Presentation& p);

} // namespace core
