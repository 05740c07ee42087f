// Text screen saved, graphics on, the slide and its controls drawn, then back.
#include "designer/commands/slide_screens.h"

#include <cstdio>
#include <string>
#include <utility>

#include "core/control_description.h"
#include "core/help_topics.h"
#include "core/loaded_show.h"
#include "core/path_utils.h"
#include "core/presentation.h"
#include "designer/area_units.h"
#include "designer/widgets/box_editor.h"
#include "designer/widgets/boxes.h"
#include "platform/bios/keyboard.h"
#include "platform/dos/dos_paths.h"
#include "platform/graphics/bgi.h"
#include "platform/textui/windows.h"
#include "show/graphics_startup.h"
#include "show/pointer_input.h"
#include "show/slide_renderer.h"

namespace designer {

namespace {

using core::help_number;
using core::HelpTopic;

namespace gfx = platform::graphics;
namespace ui = platform::textui;

constexpr int16_t kSlideColour = 4;
constexpr int kLabelColour = 14;

bool is_timed(const core::Control& c) {
    return core::is_kind(c, core::ControlKind::TimedJump) ||
           core::is_kind(c, core::ControlKind::TimedOverlay);
}

// The screen of a slide: the text screen kept in `saved`, graphics on, the slide drawn and its
// controls (all but `skipped`) outlined. False after the message when it cannot be shown.
class SlideScreen {
  public:
    bool open(const core::Slide& slide, const char* presentation, const char* missing,
              bool with_pointer) {
        m_saved = ui::save_screen();
        if (!m_saved) {
            error_box("Not enough memory for graphics mode.",
                      help_number(HelpTopic::NotEnoughMemory));
            return false;
        }
        if (!show::start_graphics()) {
            ui::restore_screen(m_saved);
            m_saved = nullptr;
            error_box("No graphics mode found.", help_number(HelpTopic::NoGraphicsMode));
            return false;
        }
        m_max_x = gfx::get_max_x();
        m_max_y = gfx::get_max_y();
        // The slide as the file holds it now: each view reads it afresh.
        core::LoadedShow loaded;
        loaded.adopt(presentation ? presentation : "");
        const core::SlideBytes& bytes = loaded.slide_named(slide.file_name ? slide.file_name : "");
        if (!bytes.opened()) {
            close();
            error_box((std::string(missing) + bytes.shown).c_str(),
                      help_number(HelpTopic::FileNotFound));
            return false;
        }
        if (with_pointer) {
            show::mouse_init();
            show::mouse_hide();
        }
        show::draw_slide(bytes.bytes, kSlideColour);
        return true;
    }

    void draw_controls(const core::Presentation& p, const core::Slide& slide, int16_t skipped) {
        gfx::set_color(kLabelColour);
        gfx::set_text_style(0, 0, 1);
        gfx::set_text_justify(gfx::LeftText, gfx::TopText);
        int timed_y = 4;
        for (const core::Control* c = slide.controls; c; c = c->next) {
            if (c->number == skipped) continue;
            const char* text = core::describe_control(p, c, true);
            if (is_timed(*c)) {
                gfx::out_text_xy(4, timed_y, text);
                timed_y += 12;
                continue;
            }
            int x1 = units_to_pixel(c->x1, m_max_x), y1 = units_to_pixel(c->y1, m_max_y);
            int x2 = units_to_pixel(c->x2, m_max_x), y2 = units_to_pixel(c->y2, m_max_y);
            gfx::move_to(x1, y1);
            gfx::line_to(x2, y1);
            gfx::line_to(x2, y2);
            gfx::line_to(x1, y2);
            gfx::line_to(x1, y1);
            gfx::out_text_xy(x1 + 2, y1 + 2, text);
        }
    }

    // Back to the text screen as it was.
    void close() {
        gfx::clear_device();
        gfx::close_graph();
        if (m_saved) ui::restore_screen(m_saved);
        m_saved = nullptr;
    }

    int max_x() const { return m_max_x; }
    int max_y() const { return m_max_y; }

  private:
    ui::SavedScreen* m_saved = nullptr;
    int m_max_x = 0, m_max_y = 0;
};

} // namespace

void view_slide(const core::Presentation& p, const core::Slide& slide, const char* name) {
    SlideScreen screen;
    if (!screen.open(slide, name, "Can't find slide file: ", false)) return;
    screen.draw_controls(p, slide, 0);
    platform::bios::read_key_code();
    screen.close();
    ui::show_cursor(false);
}

bool position_control_area(const core::Presentation& p, core::Control& control,
                           const core::Slide& slide, const char* name) {
    SlideScreen screen;
    if (!screen.open(slide, name, "Can't fine slide file: ", true)) return false;
    screen.draw_controls(p, slide, control.number);
    int16_t x1 = units_to_pixel(control.x1, screen.max_x());
    int16_t y1 = units_to_pixel(control.y1, screen.max_y());
    int16_t x2 = units_to_pixel(control.x2, screen.max_x());
    int16_t y2 = units_to_pixel(control.y2, screen.max_y());
    const int16_t shown[4] = {x1, y1, x2, y2};
    edit_box(x1, y1, x2, y2);
    screen.close();
    // A box left where it was keeps its area: converting it to pixels and back would change
    // the values by their truncation alone.
    if (x1 == shown[0] && y1 == shown[1] && x2 == shown[2] && y2 == shown[3]) return false;
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    control.x1 = pixel_to_units(x1, screen.max_x());
    control.y1 = pixel_to_units(y1, screen.max_y());
    control.x2 = pixel_to_units(x2, screen.max_x());
    control.y2 = pixel_to_units(y2, screen.max_y());
    return true;
}

} // namespace designer
