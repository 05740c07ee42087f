// The wait of a show that answers more than a click: the kiosk's idle return, exit keys and
// hidden pointer, the areas walked with Tab and Enter, a miss that shows every area, and the
// watch on the show's files. It sleeps until input or the next time it must act, never polls.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "show/fleet.h"
#include "show/show_options.h"

namespace core {
struct Slide;
struct Control;
} // namespace core

namespace show {

class VisitLog;

// How a wait ended.
struct Attention {
    enum class Kind {
        Hit,    // `control` was clicked or followed with Enter
        Timed,  // the slide's timed control is due
        Idle,   // nobody touched the show for the kiosk's time
        Leave,  // the attendant's exit keys, or Esc in a test run
        Lost,   // no input can come any more
        Reload, // a file of the show changed (a kiosk's: nobody is visiting, or it waited long)
        Fleet   // the fleet asked something of the show: `command`
    } kind;
    const core::Control* control = nullptr;
    bool clicked = false; // with the click's position in ten-thousandths of the screen
    int32_t x = 0, y = 0;
    FleetCommand command = {};
};

class Attendant {
  public:
    Attendant(const ShowOptions& options, VisitLog& log);

    // The screen's largest coordinates, once graphics have started.
    void set_screen(int max_x, int max_y);

    // Waits on the slide that is shown: for a click or Enter on an area, the slide's timed
    // control (kiosk: areas stay live meanwhile; null when it has none or it is not waited
    // for here), the idle time, the exit keys, a changed file when `watching`, or the fleet's
    // command. A kiosk takes a changed file, and the fleet's switch of show, only while nobody
    // visits it (a visit that goes on for ten minutes gives way all the same). A click on no
    // area is logged (and shows the areas when asked) and the wait goes on.
    Attention wait(const core::Slide& slide, const core::Control* timed, bool watching);

    // Shows a box of two lines over the slide until a click, a key or about three seconds.
    void refuse(const char* line1, const char* line2);

    // What a watched show asks on each of its looks: true when a file of the show changed.
    void watch_with(std::function<bool()> changed) { m_watch_changed = std::move(changed); }

    // True when a visitor has touched the show since it last went home.
    bool visited() const { return m_visited; }
    // The show went back to its first slide by itself: the idle time starts again with input.
    void went_home() { m_visited = false; }

  private:
    void noticed_input();
    bool idle_due() const;
    bool exit_keys_done(uint16_t key);
    void pointer_moved();
    void set_pointer(bool shown);
    void draw_outline(const core::Control& c);
    void draw_all_outlines(const core::Slide& slide);
    void clear_marks(const core::Slide& slide);

    ShowOptions m_options;
    std::function<bool()> m_watch_changed;
    VisitLog& m_log;
    std::vector<uint16_t> m_exit_keys;
    size_t m_exit_matched = 0;
    int m_max_x = 639, m_max_y = 479;
    uint32_t m_idle_ticks = 0;
    uint32_t m_last_input = 0;
    bool m_visited = false;
    // A change of the show's files that a kiosk holds back until its visit ends, seen then.
    bool m_change_held = false;
    uint32_t m_change_seen = 0;
    bool m_pointer_shown = false;
    uint32_t m_pointer_still_since = 0;
    int16_t m_pointer_x = -1, m_pointer_y = -1;
    // Marks on the slide now shown: the outlined area (Tab) and the flash of every area.
    const core::Control* m_outlined = nullptr;
    bool m_flashing = false;
    uint32_t m_flash_since = 0;
};

} // namespace show
