// Scripted input and snapshots for runs without a person: a used-up script ends the run.
#include "headless_display.h"

#include <graphics/png_writer.h>

#include <bios/keyboard.h>
#include <bios/ticks.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mouse/mouse_driver.h>
#include <sstream>
#include <thread>

namespace platform::graphics {

namespace {

// Replays a parsed script as if someone sat at the machine. A constructor loads the events, and
// each pump() hands one of them to apply(), which feeds the keyboard, the mouse driver or the
// clock, or takes a snapshot. start() and stop() decide whether that snapshot is a picture or
// text. The writer held here is shared by all instances and must be installed before a text
// snapshot can succeed.
HeadlessDisplay::TextSnapshot g_text_snapshot;

// Exit status of a run whose script ran out while the program waited for input.
constexpr int kExhaustedStatus = 3;
// Exit status of a run whose script cannot be used.
constexpr int kBadScriptStatus = 2;

} // namespace

void HeadlessDisplay::set_text_snapshot(TextSnapshot writer) {
    g_text_snapshot = std::move(writer);
}

HeadlessDisplay::HeadlessDisplay() {
    const char* path = std::getenv("LUMIVOX_INPUT");
    // Unset and empty both leave the event list empty, so the first pump() ends the run.
    if (!path || !*path) return;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read input script %s\n", path);
        std::exit(kBadScriptStatus);
    }
    std::stringstream text;
    text << in.rdbuf();
    load(text.str(), path);
}

HeadlessDisplay::HeadlessDisplay(const std::string& script) {
    load(script, "script");
}

void HeadlessDisplay::load(const std::string& text, const std::string& origin) {
    std::string error;
    auto events = bios::parse_input_script(text, error);
    if (!events) {
        std::fprintf(stderr, "%s: %s\n", origin.c_str(), error.c_str());
        std::exit(kBadScriptStatus);
    }
    m_events = std::move(*events);
}

bool HeadlessDisplay::start(Framebuffer& fb) {
    m_fb = &fb;
    m_on = true;
    return true;
}

void HeadlessDisplay::stop() {
    m_on = false;
}

void HeadlessDisplay::pump(bool) {
    if (exhausted()) {
        // Nobody is there to answer: the run ends rather than wait for ever.
        std::fflush(stdout);
        // Comes after the flush so that the program's own output precedes this message.
        std::fprintf(stderr, "input script exhausted\n");
        std::exit(kExhaustedStatus);
    }
    // The index moves on before the event is applied; a script of three events survives three
    // pumps and exits on the fourth.
    apply(m_events[m_next++]);
}

void HeadlessDisplay::apply(const bios::ScriptEvent& e) {
    using Kind = bios::ScriptEvent::Kind;
    switch (e.kind) {
    case Kind::Key:
        bios::push_key(e.key);
        break;
    case Kind::Move:
        mouse::pointer_moved(e.x, e.y);
        break;
    case Kind::Press:
    case Kind::Release:
        mouse::pointer_moved(e.x, e.y);
        mouse::button_changed(0, e.kind == Kind::Press);
        break;
    case Kind::Click:
    case Kind::RightClick: {
        int button = e.kind == Kind::Click ? 0 : 1;
        // The pointer moves first so that the press is reported at the event's position; press and
        // release both happen within one pump.
        mouse::pointer_moved(e.x, e.y);
        mouse::button_changed(button, true);
        mouse::button_changed(button, false);
        break;
    }
    // A virtual clock is moved on without any real wait. Otherwise the thread sleeps at 18 ticks a
    // second: 9 ticks give 9 * 1000 / 18 = 500 ms.
    case Kind::Ticks:
        if (bios::virtual_clock())
            bios::advance_virtual_clock(static_cast<uint32_t>(e.ticks));
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(e.ticks * 1000 / 18));
        break;
    case Kind::Snap:
        snap(e.name);
        break;
    }
}

void HeadlessDisplay::snap(const std::string& name) {
    const char* folder = std::getenv("LUMIVOX_SNAPSHOTS");
    std::string base = (folder && *folder ? std::string(folder) + "/" : std::string()) + name;
    bool ok;
    // stop() leaves m_fb set, so m_on is what tells graphics from text here.
    if (m_on && m_fb)
        ok = write_png(*m_fb, base + ".png");
    else if (g_text_snapshot)
        ok = g_text_snapshot(base + ".txt");
    else
        ok = false;
    if (!ok) std::fprintf(stderr, "snap %s: nothing written\n", name.c_str());
}

} // namespace platform::graphics
