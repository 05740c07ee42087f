// Scripted input and snapshots for runs without a person: a used-up script ends the run.
#include "platform/backends/headless_host.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <unistd.h>

#include "platform/backends/ending_signals.h"
#include "platform/backends/terminal_state.h"
#include "platform/bios/keyboard.h"
#include "platform/bios/ticks.h"
#include "platform/graphics/framebuffer.h"
#include "platform/graphics/png_writer.h"
#include "platform/mouse/mouse_driver.h"
#include "platform/textui/cell_screen.h"

namespace platform::backends {

namespace {

// Exit status of a run whose script ran out while the program waited for input.
constexpr int kExhaustedStatus = 3;
// Exit status of a run whose script cannot be used.
constexpr int kBadScriptStatus = 2;

// The characters as NAME.txt, and beside them NAME.attr: each cell's attribute as two hex
// digits, a line a row, so that tests can check colours cell by cell.
bool write_cells(const textui::CellScreen& cells, const std::string& base) {
    std::ofstream text(base + ".txt", std::ios::binary | std::ios::trunc);
    std::ofstream attributes(base + ".attr", std::ios::binary | std::ios::trunc);
    static const char kHex[] = "0123456789ABCDEF";
    for (int row = 0; row < textui::kRows; ++row) {
        text << cells.row_text(row) << "\n";
        for (int column = 0; column < textui::kColumns; ++column) {
            uint8_t a = cells.at(row, column).attribute;
            attributes << kHex[a >> 4] << kHex[a & 0x0F];
        }
        attributes << "\n";
    }
    return static_cast<bool>(text.flush()) && static_cast<bool>(attributes.flush());
}

// Fixed when the host is made: the program may change its current directory (the designer's
// file chooser does) before it snaps.
std::string snapshot_folder() {
    const char* folder = std::getenv("LUMIVOX_SNAPSHOTS");
    std::error_code ignored;
    return std::filesystem::absolute(folder && *folder ? folder : ".", ignored).string();
}

} // namespace

HeadlessHost::HeadlessHost() : m_snapshots(snapshot_folder()) {
    watch_signals();
    // The program's own host: a signal that ends a run without a person ends it as in the
    // other hosts, with its temporary files removed (and a terminal, if any, as it was).
    keep_terminal();
    const char* path = std::getenv("LUMIVOX_INPUT");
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

HeadlessHost::HeadlessHost(const std::string& script) : m_snapshots(snapshot_folder()) {
    watch_signals();
    load(script, "script");
}

HeadlessHost::~HeadlessHost() {
    if (m_wake[0] < 0) return;
    wake_on_held_signals(-1);
    close(m_wake[0]);
    close(m_wake[1]);
}

void HeadlessHost::watch_signals() {
    // Without it a wait would sleep its whole time through a held SIGTERM, which waits for the
    // next look at the input; without a pipe a signal still ends the sleep, only not surely.
    if (pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        m_wake[0] = m_wake[1] = -1;
        return;
    }
    wake_on_held_signals(m_wake[1]);
}

void HeadlessHost::sleep(int64_t milliseconds) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left <= 0) return;
        pollfd wake{m_wake[0], POLLIN, 0};
        const int ready = poll(&wake, m_wake[0] < 0 ? 0 : 1, static_cast<int>(left));
        if (ready == 0) return;
        char bytes[64];
        while (m_wake[0] >= 0 && read(m_wake[0], bytes, sizeof bytes) > 0) {}
        // A held SIGTERM or SIGHUP ends the program here; a held SIGINT becomes its key and the
        // wait goes on, as the script asked.
        act_on_held_signals();
    }
}

void HeadlessHost::load(const std::string& text, const std::string& origin) {
    std::string error;
    auto events = bios::parse_input_script(text, error);
    if (!events) {
        std::fprintf(stderr, "%s: %s\n", origin.c_str(), error.c_str());
        std::exit(kBadScriptStatus);
    }
    m_events = std::move(*events);
}

bool HeadlessHost::start_graphics(graphics::Framebuffer& fb) {
    m_fb = &fb;
    return true;
}

void HeadlessHost::stop_graphics() {
    m_fb = nullptr;
}

bool HeadlessHost::start_text(textui::CellScreen& cells, std::string&) {
    m_cells = &cells;
    return true;
}

void HeadlessHost::end_text() {
    m_cells = nullptr;
}

void HeadlessHost::pump(bool waiting) {
    // A script's events arrive one at a time, each when the program waits for input: a look
    // at the input that does not wait finds nothing new, so events are taken in the order the
    // program asks for them.
    if (!waiting) return;
    if (exhausted()) {
        if (m_on_exhausted) m_on_exhausted();
        // Nobody is there to answer: the run ends rather than wait for ever.
        std::fflush(stdout);
        std::fprintf(stderr, "input script exhausted\n");
        std::exit(kExhaustedStatus);
    }
    apply(m_events[m_next++]);
}

void HeadlessHost::idle() {
    // Scripted input belongs to the readers: a timed wait only lets real time pass.
    sleep(bios::milliseconds_to_next_tick());
}

void HeadlessHost::apply(const bios::ScriptEvent& e) {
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
        mouse::pointer_moved(e.x, e.y);
        mouse::button_changed(button, true);
        mouse::button_changed(button, false);
        break;
    }
    case Kind::Drag:
        // The whole drag at once, as a quick one reaches a program that polls.
        mouse::pointer_moved(e.x, e.y);
        mouse::button_changed(0, true);
        mouse::pointer_moved(e.to_x, e.to_y);
        mouse::button_changed(0, false);
        break;
    case Kind::Ticks:
        if (bios::virtual_clock())
            bios::advance_virtual_clock(static_cast<uint32_t>(e.ticks));
        else
            sleep(int64_t{e.ticks} * 1000 / 18);
        break;
    case Kind::Snap:
        snap(e.name);
        break;
    }
}

void HeadlessHost::snap(const std::string& name) {
    std::string base = m_snapshots + "/" + name;
    bool ok;
    if (m_fb)
        ok = graphics::write_png(*m_fb, base + ".png");
    else if (m_cells)
        ok = write_cells(*m_cells, base);
    else
        ok = false;
    if (!ok) std::fprintf(stderr, "snap %s: nothing written\n", name.c_str());
}

void install_headless_host(const std::string& script) {
    install_host(std::make_unique<HeadlessHost>(script));
}

} // namespace platform::backends
