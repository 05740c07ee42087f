// The machine the program runs on: one object serves the text screen and the graphics
// framebuffer as two faces, input, waiting, and the hand-over of the screen to a child program.
#pragma once

#include <memory>
#include <string>

namespace platform {

namespace graphics {
struct Framebuffer;
}
namespace textui {
struct CellScreen;
}

class Host {
  public:
    virtual ~Host() = default;

    // The size of the display this host shows on, for a screen of the display's own size;
    // false when it has none (a terminal, a run without a person).
    virtual bool display_size(int& width, int& height) const {
        (void)width, (void)height;
        return false;
    }

    // Graphics mode starts on the framebuffer: it is shown until stop_graphics. False when this
    // host cannot show graphics.
    virtual bool start_graphics(graphics::Framebuffer& fb) = 0;
    // Back to text mode: the text screen (if the text face is on) or the console again.
    virtual void stop_graphics() = 0;

    // The text face starts on the cell screen, shown whenever graphics are off; false with the
    // reason when this host cannot show it (a terminal smaller than 80 x 25).
    virtual bool start_text(textui::CellScreen& cells, std::string& problem) = 0;
    // The text face ends: the console is as it was before it started.
    virtual void end_text() = 0;
    virtual bool text_on() const = 0;

    // Shows what changed on the face in use.
    virtual void present() = 0;

    // Takes in what arrived: keys go to the BIOS queue, the pointer to the mouse driver. With
    // `waiting`, blocks first until input arrives (a signal, such as a resized terminal, may
    // also end the wait); it does not wake at the clock's ticks.
    virtual void pump(bool waiting) = 0;
    // As pump(true), but the wait ends after `milliseconds` at the latest, for a loop that must
    // act at a time of its own while it waits for a person. A host whose input is a script
    // takes its next event instead.
    virtual void pump_for(int milliseconds) {
        (void)milliseconds;
        pump(true);
    }

    // As pump(true), but the wait ends at the next clock tick when no input came. A host whose
    // input is a script takes the next event, as a wait for input does.
    virtual void pump_until_tick() { pump(true); }
    // Blocks until the next clock tick at most, keeping input for later readers (a timed wait).
    virtual void idle() = 0;
    // True once no more input can ever come.
    virtual bool input_ended() const { return false; }

    // True when a pointing device stands in for the mouse driver.
    virtual bool has_pointer() const = 0;
    // The driver's cursor is shown or hidden; the driver moved its cursor.
    virtual void show_pointer(bool visible) { (void)visible; }
    virtual void warp_pointer(int x, int y) { (void)x, (void)y; }

    // While `shown`, the host says in one line beside the picture how this host's user ends a
    // show (a show without an Exit control has no other way out).
    virtual void tell_way_out(bool shown) { (void)shown; }

    // Says one line of trouble beside the picture, never into it: on the standard error where
    // the picture is elsewhere (a window, none), on the status row of a terminal that is the
    // picture. An empty line takes back what was said, where that stays on the screen.
    virtual void tell_trouble(const std::string& line);

    // Slides' lines and fills drawn again at the display's own resolution, one device pixel
    // wide, where the picture holds nothing else; a host that shows pixels as they are ignores it.
    virtual void draw_sharp(bool on) { (void)on; }

    // The show stands unattended from now on: the window fills the screen and its close button
    // no longer ends the program.
    virtual void enter_kiosk() {}

    // A child program takes the terminal the program was started from, and gives it back.
    virtual void begin_child() = 0;
    virtual void end_child() = 0;
    // Serves the display for up to `milliseconds` while a child has the terminal (a window is
    // drawn again when it is uncovered or resized); false when this host needs no such service
    // and the caller may simply wait for the child.
    virtual bool serve_during_child(int milliseconds) {
        (void)milliseconds;
        return false;
    }

    // The text face steps aside for the console, as for a program without one: while the turn
    // lasts text_on is false, console text and keys go through the terminal (where children run),
    // and stopping graphics leads to the console. end_console brings the text face back as it was.
    virtual void begin_console() {}
    virtual void end_console() {}
};

// The console's turn for as long as it lives (a show's commands run in the designer).
class ConsoleTurn {
  public:
    ConsoleTurn();
    ~ConsoleTurn();
    ConsoleTurn(const ConsoleTurn&) = delete;
    ConsoleTurn& operator=(const ConsoleTurn&) = delete;
};

// The installed host; before any is installed, one without input or a screen of its own.
Host& host();

// For a show that stands unattended: Ctrl-C, Ctrl-Backslash and Ctrl-Z (from the terminal, or
// the window's close button and keys standing in for them) no longer end or stop the program,
// while SIGTERM, SIGHUP and a lost display still end it; then the host's enter_kiosk.
void lock_for_kiosk();

// Makes a host the program's host for the rest of the run (the previous one ends first).
void install_host(std::unique_ptr<Host> host);

} // namespace platform
