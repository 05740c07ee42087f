// Offers the window backend to the display choice of the programs that call for it.
#include "window_display.h"

namespace platform::graphics {

void allow_window_display() {
    set_window_factory(make_window_display);
}

} // namespace platform::graphics
