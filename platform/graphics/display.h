// The active display: where the framebuffer is shown and input comes from.
#pragma once

#include "framebuffer.h"

#include <bios/keyboard.h>
#include <memory>

namespace platform::graphics {

class Display : public bios::InputSource {
  public:
    // Graphics mode starts: show the framebuffer (a window appears, the terminal is taken).
    virtual bool start(Framebuffer& fb) = 0;
    // Back to text mode: the window hides, the terminal is given back.
    virtual void stop() = 0;
    // Shows the framebuffer as it stands, if it changed.
    virtual void present() = 0;
    // True when a pointing device stands in for the mouse driver.
    virtual bool has_pointer() const = 0;
    // The driver's cursor is shown or hidden.
    virtual void show_pointer(bool visible) { (void)visible; }
    // The driver moved its cursor (set position).
    virtual void warp_pointer(int x, int y) { (void)x, (void)y; }
};

// The display chosen at first use from LUMIVOX_DISPLAY (window, terminal, headless) or, when
// unset, a window if one can be opened, else the terminal, else headless. It becomes the source
// of keys too.
Display& display();

// Programs that can show a window say so at start: it links the window backend (SDL2) into
// them, and lets the choice above take a window. Without it a window is never chosen.
void allow_window_display();

// How the window backend offers itself to the choice (called by allow_window_display).
void set_window_factory(std::unique_ptr<Display> (*factory)());

// Replaces the display and the key source (tests install a headless one of their own).
void install_display(std::unique_ptr<Display> display);

} // namespace platform::graphics
