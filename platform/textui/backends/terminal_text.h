// The text screen on a real terminal, drawn with ncursesw; input stays with the console reader.
#pragma once

#include <memory>
#include <string>

namespace platform::textui {

class TextPresenter {
  public:
    virtual ~TextPresenter() = default;
    // Sends the cells that changed since the last call.
    virtual void present() = 0;
};

// The terminal presenter, or nullptr with the reason (a terminal smaller than 80 x 25, no
// terminal description).
std::unique_ptr<TextPresenter> make_terminal_presenter(std::string& problem);

} // namespace platform::textui
