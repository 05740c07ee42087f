// A private X server (Xvfb) for tests of the real window, with screenshots and xdotool input.
#pragma once

#include <string>

#include "tests/support/picture.h"

namespace testing_support {

class XvfbSession {
  public:
    // A screen of the size given as WIDTHxHEIGHTxDEPTH.
    explicit XvfbSession(const std::string& screen = "1280x1024x24");
    ~XvfbSession();
    bool running() const { return m_pid > 0; }
    const std::string& display() const { return m_display; }
    // Runs a shell command with DISPLAY set; its standard output.
    std::string shell(const std::string& command) const;
    // The whole screen as it stands.
    Picture screenshot(const std::string& png_path) const;
    // Kills the server at once, as a crash would, and waits until it is gone.
    void kill_server();

  private:
    int m_pid = -1;
    std::string m_display;
};

// Counts the pixels of one colour in a picture.
size_t count_colour(const Picture& p, uint32_t rgb);

} // namespace testing_support
