// Text screen saved, graphics on, the slide and its controls drawn, then back.
#include "designer/commands/slide_screens.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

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

// Slides are drawn in their own colours, as the player shows them.
constexpr int16_t kOwnColours = -1;
// Outlines and descriptions in yellow on black, readable over any picture.
constexpr int kLabelColour = 14;
constexpr int kBackingColour = 0;
// Space between a description and its backing's edge, and between two descriptions.
constexpr int kLabelMargin = 1;

// Timed kinds are set apart because draw_controls lists them as text and draws no outline for
// them.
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
        show::draw_slide(bytes.bytes, kOwnColours);
        return true;
    }

    void draw_controls(const core::Presentation& p, const core::Slide& slide, int16_t skipped) {
        gfx::set_write_mode(gfx::CopyPut);
        gfx::set_line_style(gfx::SolidLine, 0, gfx::kNormalWidth);
        gfx::set_text_style(0, 0, 1);
        gfx::set_text_justify(gfx::LeftText, gfx::TopText);
        const int colour = std::min(kLabelColour, gfx::get_max_color());
        std::vector<Label> labels;
        int timed_y = 4;
        // Outlines first, each between two dark lines; then the descriptions over them.
        for (const core::Control* c = slide.controls; c; c = c->next) {
            if (c->number == skipped) continue;
            const char* text = core::describe_control(p, c, true);
            if (is_timed(*c)) {
                labels.push_back(label_at(4, timed_y, text));
                timed_y += 12;
                continue;
            }
            const int x1 = units_to_pixel(c->x1, m_max_x), y1 = units_to_pixel(c->y1, m_max_y);
            const int x2 = units_to_pixel(c->x2, m_max_x), y2 = units_to_pixel(c->y2, m_max_y);
            outline(x1, y1, x2, y2, colour);
            labels.push_back(label_at(std::min(x1, x2) + 2, std::min(y1, y2) + 2, text));
        }
        place_apart(labels);
        for (const Label& l : labels) {
            gfx::set_fill_style(gfx::kSolidFill, kBackingColour);
            gfx::bar(l.left, l.top, l.right, l.bottom);
            gfx::set_color(colour);
            gfx::out_text_xy(l.left + kLabelMargin, l.top + kLabelMargin, l.text.c_str());
        }
    }

    // Back to the text screen as it was.
    void close() {
        // Graphics must end before the text screen is restored. Clearing m_saved keeps a second
        // call from restoring the same screen again.
        gfx::clear_device();
        gfx::close_graph();
        if (m_saved) ui::restore_screen(m_saved);
        m_saved = nullptr;
    }

    int max_x() const { return m_max_x; }
    int max_y() const { return m_max_y; }

  private:
    // A description and the backing it is drawn on.
    struct Label {
        std::string text;
        int left, top, right, bottom;
    };

    Label label_at(int x, int y, const char* text) const {
        Label l{text, x - kLabelMargin, y - kLabelMargin, 0, 0};
        l.right = x + gfx::text_width(text) - 1 + kLabelMargin;
        l.bottom = y + gfx::text_height(text) - 1 + kLabelMargin;
        return l;
    }

    static bool overlap(const Label& a, const Label& b) {
        return a.left <= b.right + kLabelMargin && b.left <= a.right + kLabelMargin &&
               a.top <= b.bottom + kLabelMargin && b.top <= a.bottom + kLabelMargin;
    }

    // Each description in turn keeps its place, or is moved down below the ones it would run
    // into (and into the screen when its place runs off it), so that no two cover each other
    // while the screen has room.
    void place_apart(std::vector<Label>& labels) const {
        for (size_t k = 0; k < labels.size(); ++k) {
            Label& l = labels[k];
            shift(l, std::min(0, m_max_x - l.right), std::min(0, m_max_y - l.bottom));
            shift(l, std::max(0, -l.left), std::max(0, -l.top));
            for (bool moved = true; moved;) {
                moved = false;
                for (size_t j = 0; j < k; ++j) {
                    if (!overlap(l, labels[j])) continue;
                    if (labels[j].bottom + 1 + kLabelMargin + (l.bottom - l.top) > m_max_y) break;
                    shift(l, 0, labels[j].bottom + 1 + kLabelMargin - l.top);
                    moved = true;
                }
            }
        }
    }

    static void shift(Label& l, int dx, int dy) {
        l.left += dx, l.right += dx;
        l.top += dy, l.bottom += dy;
    }

    // A box outline in the colour with a dark line on either side of it.
    static void outline(int x1, int y1, int x2, int y2, int colour) {
        const int left = std::min(x1, x2), right = std::max(x1, x2);
        const int top = std::min(y1, y2), bottom = std::max(y1, y2);
        gfx::set_color(kBackingColour);
        rectangle(left - 1, top - 1, right + 1, bottom + 1);
        if (right - left > 1 && bottom - top > 1)
            rectangle(left + 1, top + 1, right - 1, bottom - 1);
        gfx::set_color(colour);
        rectangle(left, top, right, bottom);
    }

    static void rectangle(int x1, int y1, int x2, int y2) {
        gfx::move_to(x1, y1);
        gfx::line_to(x2, y1);
        gfx::line_to(x2, y2);
        gfx::line_to(x1, y2);
        gfx::line_to(x1, y1);
    }

    ui::SavedScreen* m_saved = nullptr;
    // Highest pixel coordinates of the mode; close() leaves them set, so they can still be used
    // for conversion afterwards.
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
    const PlacedArea placed({control.x1, control.y1, control.x2, control.y2}, screen.max_x(),
                            screen.max_y());
    Box box = placed.pixels();
    edit_box(box.x1, box.y1, box.x2, box.y2, placed);
    screen.close();
    // A box left where it was keeps its area as it was, corners unordered included.
    if (box == placed.pixels()) return false;
    const Box stored = placed.stored(box);
    control.x1 = stored.x1;
    control.y1 = stored.y1;
    control.x2 = stored.x2;
    control.y2 = stored.y2;
    return true;
}

} // namespace designer
