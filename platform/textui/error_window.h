// The kit's own error window: a small red box near the cursor that beeps and waits for a key.
#pragma once

#include <string>

namespace platform::textui {

// Shows the message in a box titled "[ Error ]", white and yellow on red, rings the bell and
// waits for a key; the screen under the box comes back.
void kit_error_window(const std::string& message);

// The bell; counted so that tests can see it rang.
void ring_bell();
int bells_rung();

} // namespace platform::textui
