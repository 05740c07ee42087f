// Graphics on a headless display in the test process, for tests that look at pixels.
#pragma once

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "platform/backends/headless_host.h"
#include "platform/graphics/bgi.h"
#include "show/graphics_startup.h"

namespace testing_support {

// Sets the adapter variable, installs the headless host and starts graphics for as long as one
// object lives, then closes graphics and clears the variable again. The pixel helpers are static:
// they read whatever framebuffer is current.
class HeadlessGraphics {
  public:
    explicit HeadlessGraphics(const char* adapter = "vga", const std::string& script = "") {
        setenv("LUMIVOX_ADAPTER", adapter, 1);
        platform::backends::install_headless_host(script);
        // Comes last, once the adapter and host are set; the result is kept for the test to
        // assert.
        started = show::start_graphics();
    }
    ~HeadlessGraphics() {
        platform::graphics::close_graph();
        unsetenv("LUMIVOX_ADAPTER");
    }
    static platform::graphics::Framebuffer& fb() { return platform::graphics::framebuffer(); }
    static uint8_t pixel(int x, int y) { return fb().at(x, y); }
    static int lit() {
        int n = 0;
        for (uint8_t p : fb().pixels)
            n += p != 0;
        return n;
    }
    bool started = false;
};

} // namespace testing_support
