// Ownership and release of the presentation's records and texts.
#include "core/presentation.h"

#include <cstring>
#include <new>

namespace core {

// Slides and their controls are doubly linked heap lists: a slide owns its name and controls, a
// control its command. ListBuilder appends through remembered tails without walking the lists, and
// the release functions walk them from the head. Names and commands are released with delete[], so
// they must come from new[], as duplicate_text provides.
Presentation presentation;

void free_control(Control* control) {
    if (!control) return;
    delete[] control->command;
    delete control;
}

void free_slide(Slide* slide) {
    if (!slide) return;
    Control* control = slide->controls;
    while (control) {
        // The link is read first because the control that holds it is about to be deleted.
        Control* next = control->next;
        free_control(control);
        control = next;
    }
    delete[] slide->file_name;
    delete slide;
}

void free_presentation(Presentation& p) {
    Slide* slide = p.slides;
    while (slide) {
        Slide* next = slide->next;
        free_slide(slide);
        slide = next;
    }
    p.slides = nullptr;
}

char* duplicate_text(const char* text) {
    size_t length = std::strlen(text);
    char* copy = new (std::nothrow) char[length + 1];
    if (copy) std::memcpy(copy, text, length + 1);
    return copy;
}

void ListBuilder::add_slide(Slide* slide) {
    slide->next = nullptr;
    slide->prev = m_last_slide;
    slide->controls = nullptr;
    if (m_last_slide)
        m_last_slide->next = slide;
    else
        m_presentation.slides = slide;
    m_last_slide = slide;
    // Without this reset the next control would be chained to the previous slide's last control
    // instead of heading this slide's list.
    m_last_control = nullptr;
}

bool ListBuilder::add_control(Control* control) {
    if (!m_last_slide) return false;
    control->next = nullptr;
    control->prev = m_last_control;
    if (m_last_control)
        m_last_control->next = control;
    else
        m_last_slide->controls = control;
    m_last_control = control;
    return true;
}

void close_presentation_file(Presentation& p) {
    if (p.file) std::fclose(p.file);
    p.file = nullptr;
}

} // namespace core
