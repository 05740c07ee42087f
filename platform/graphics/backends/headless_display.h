// The headless display: the framebuffer in memory, input from the LUMIVOX_INPUT script.
#pragma once

#include <graphics/display.h>

#include <bios/input_script.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::graphics {

class HeadlessDisplay : public Display {
  public:
    // Takes its script from LUMIVOX_INPUT (none: no input at all).
    HeadlessDisplay();
    // Takes the given script text instead (tests).
    explicit HeadlessDisplay(const std::string& script);

    bool start(Framebuffer& fb) override;
    void stop() override;
    void present() override {}
    bool has_pointer() const override { return true; }
    void pump(bool waiting) override;

    // Writes the text screen for `snap` while graphics are off; the text kit installs it.
    using TextSnapshot = std::function<bool(const std::string& path)>;
    static void set_text_snapshot(TextSnapshot writer);

    bool exhausted() const { return m_next >= m_events.size(); }

  private:
    void load(const std::string& text, const std::string& origin);
    void apply(const bios::ScriptEvent& e);
    void snap(const std::string& name);

    std::vector<bios::ScriptEvent> m_events;
    size_t m_next = 0;
    Framebuffer* m_fb = nullptr;
    bool m_on = false;
};

} // namespace platform::graphics
