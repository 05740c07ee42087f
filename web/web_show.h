// A presentation as one self-contained web page that plays it.
#pragma once

#include <string>
#include <vector>

namespace core {
class LoadedShow;
struct Presentation;
} // namespace core

namespace web {

// The page for the show: the player page with the show's slides (their bytes as the show gives
// them) and controls inside; with `sharp`, a page that draws the
// slides' lines at the screen's own resolution and offers a toggle back to the player's pixels.
// The page's screen is `width` x `height` pixels, the slides stretched to it and the page in its
// shape. Empty, after the player's message for the slide that cannot be read, on failure.
std::string show_page(core::LoadedShow& show, const std::string& title, bool sharp = false,
                      int width = 640, int height = 480);

// The program once its command line is read: the page of the presentation named first, read
// into `presentation`, written to the second name (the first when there is none).
int web_main(core::Presentation& presentation, const std::vector<std::string>& names, bool sharp,
             int width, int height);

} // namespace web
