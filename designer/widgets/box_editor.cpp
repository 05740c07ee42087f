// The box editor, drawn in exclusive-or mode so that every drawing is erased by drawing it again.
#include "designer/widgets/box_editor.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>

#include "designer/area_units.h"
#include "designer/settings_record.h"
#include "platform/bios/bios_keys.h"
#include "platform/bios/keyboard.h"
#include "platform/graphics/bgi.h"
#include "platform/textui/error_window.h"
#include "show/pointer_input.h"

namespace designer {

namespace {

namespace gfx = platform::graphics;
namespace bios = platform::bios;

constexpr int kHandleReach = 3;
// Pixels a key moves the box at first, as the keyboard's pointer moves.
constexpr int kFirstStep = 13;

const char* const kHelpLines[] = {
    "You are positioning a control area on a",  "slide.  You can move the area by placing",
    "the mouse cursor inside the box, pushing", "the left mouse button, dragging the box",
    "to the desired location, and releasing ",  "the button.  You can resize the control",
    "area by using the same procedure with",    "the mouse cursor inside one of the four",
    "small corner handles.  Once you are",      "satisfied with the placement of the",
    "control area, hit the Enter key to",       "return to the main menu.  If you do",
    "not have a mouse, use the cursor keys",    "to position the mouse cursor and the",
    "Ins key as the left mouse button.",
};

enum class EditorInput { Enter, Press, Key };

bool is_enter(uint16_t key) {
    return (key & 0xFF) == 13;
}

// The keys that move and size the box when a mouse driver is present (without one the same keys
// move the emulated pointer): the eight directions, Ins between moving and sizing, + and - for
// the step.
bool is_box_key(uint16_t key) {
    switch (key) {
    case bios::kUp:
    case bios::kDown:
    case bios::kLeft:
    case bios::kRight:
    case bios::kHome:
    case bios::kEnd:
    case bios::kPgUp:
    case bios::kPgDn:
    case bios::kIns:
        return true;
    default:
        return (key & 0xFF) == '+' || (key & 0xFF) == '-';
    }
}

// Waits for Enter, a left press (whose place it gives) or, with a driver, a key that moves or
// sizes the box (its code in `key`). Enter and F1 are looked at before each press query and
// taken from the queue; without a driver every other key is left to the keyboard emulation,
// with one every other key is dropped.
EditorInput next_input(int16_t& px, int16_t& py, uint16_t& box_key) {
    for (;;) {
        uint16_t key = bios::peek_key_code();
        if (is_enter(key)) {
            bios::read_key_code();
            return EditorInput::Enter;
        }
        if (key == bios::kF1) {
            bios::read_key_code();
            show_position_help();
            continue;
        }
        if (show::mouse_driver_present()) {
            if (key) {
                bios::read_key_code();
                if (!is_box_key(key)) continue;
                box_key = key;
                return EditorInput::Key;
            }
            if (show::mouse_pressed(show::kLeftButton, px, py)) return EditorInput::Press;
        } else if (key) {
            if (show::mouse_pressed(show::kLeftButton, px, py)) return EditorInput::Press;
            continue;
        } else if (!bios::input_ended()) {
            bios::wait_for_input();
            continue;
        }
        if (bios::input_ended()) return EditorInput::Enter;
    }
}

bool left_released() {
    return show::mouse_released(show::kLeftButton) || bios::input_ended();
}

// Where the pointer is while the button is held, or where it was let go. The release is asked
// first, so that a drag whose whole motion has already come in still ends where it was let go.
bool dragged_to(int16_t& x, int16_t& y) {
    if (show::mouse_released(show::kLeftButton, x, y)) return false;
    show::mouse_get_position(x, y);
    return !bios::input_ended();
}

int checked_colour(uint16_t setting) {
    int colour = attribute(setting);
    return colour > gfx::get_max_color() ? 15 : colour;
}

// One corner of the box as references to its x and y values, with the opposite corner.
struct Corner {
    int16_t* x;
    int16_t* y;
    int16_t* anchor_x;
    int16_t* anchor_y;
};

void resize(const Corner& grabbed, int16_t& x1, int16_t& y1, int16_t& x2, int16_t& y2) {
    show::mouse_hide();
    draw_box_with_handles(x1, y1, x2, y2);
    show::mouse_show();
    bool drawn = false, held = true;
    int16_t last_x = 0, last_y = 0;
    while (held) {
        held = dragged_to(*grabbed.x, *grabbed.y);
        if (drawn && *grabbed.x == last_x && *grabbed.y == last_y) continue;
        show::mouse_hide();
        if (drawn) draw_box_with_handles(*grabbed.anchor_x, *grabbed.anchor_y, last_x, last_y);
        draw_box_with_handles(*grabbed.anchor_x, *grabbed.anchor_y, *grabbed.x, *grabbed.y);
        show::mouse_show();
        last_x = *grabbed.x;
        last_y = *grabbed.y;
        drawn = true;
    }
    show::mouse_hide();
    if (drawn) draw_box_with_handles(*grabbed.anchor_x, *grabbed.anchor_y, last_x, last_y);
}

void move(int16_t px, int16_t py, int16_t& x1, int16_t& y1, int16_t& x2, int16_t& y2) {
    int16_t drawn_x1 = x1, drawn_y1 = y1, drawn_x2 = x2, drawn_y2 = y2;
    bool held = true;
    while (held) {
        int16_t x, y;
        held = dragged_to(x, y);
        x1 = static_cast<int16_t>(x1 + x - px);
        x2 = static_cast<int16_t>(x2 + x - px);
        y1 = static_cast<int16_t>(y1 + y - py);
        y2 = static_cast<int16_t>(y2 + y - py);
        px = x;
        py = y;
        if (x1 == drawn_x1 && y1 == drawn_y1) continue;
        show::mouse_hide();
        draw_box_with_handles(drawn_x1, drawn_y1, drawn_x2, drawn_y2);
        draw_box_with_handles(x1, y1, x2, y2);
        show::mouse_show();
        drawn_x1 = x1, drawn_y1 = y1, drawn_x2 = x2, drawn_y2 = y2;
    }
    show::mouse_hide();
    draw_box_with_handles(drawn_x1, drawn_y1, drawn_x2, drawn_y2);
}

// The area Enter stores for the box, in presentation units on the bottom line of the screen, over
// a strip of the picture that is put back before each new text and at the end.
class CornerLine {
  public:
    explicit CornerLine(const PlacedArea& placed) : m_placed(placed) {
        m_max_x = gfx::get_max_x();
        m_max_y = gfx::get_max_y();
        m_top = m_max_y - kHeight + 1;
        m_under.reset(new (std::nothrow) uint8_t[gfx::image_size(0, m_top, m_max_x, m_max_y)]);
        if (m_under) gfx::get_image(0, m_top, m_max_x, m_max_y, m_under.get());
    }
    ~CornerLine() { put_back(); }

    void show(int16_t x1, int16_t y1, int16_t x2, int16_t y2, bool sizing) {
        if (!m_under) return;
        put_back();
        char text[120];
        const Box area = m_placed.stored({x1, y1, x2, y2});
        std::snprintf(text, sizeof text, "%d,%d - %d,%d  %s, Ins %s, Enter keeps", area.x1, area.y1,
                      area.x2, area.y2, sizing ? "arrows size" : "arrows move",
                      sizing ? "moves" : "sizes");
        const int mode = gfx::get_write_mode(), colour = gfx::get_color();
        gfx::set_write_mode(gfx::CopyPut);
        gfx::set_fill_style(gfx::kSolidFill, 0);
        gfx::bar(0, m_top, m_max_x, m_max_y);
        gfx::set_text_style(0, 0, 1);
        gfx::set_text_justify(gfx::LeftText, gfx::TopText);
        gfx::set_color(gfx::get_max_color());
        gfx::out_text_xy(2, m_top + 1, text);
        gfx::set_write_mode(mode);
        gfx::set_color(colour);
        m_shown = true;
    }

  private:
    static constexpr int kHeight = 10;

    void put_back() {
        if (m_shown && m_under) gfx::put_image(0, m_top, m_under.get(), gfx::CopyPut);
        m_shown = false;
    }

    const PlacedArea& m_placed;
    int m_max_x = 0, m_max_y = 0, m_top = 0;
    std::unique_ptr<uint8_t[]> m_under;
    bool m_shown = false;
};

// One key of the keyboard's own positioning: the box moved, or its (x2, y2) corner moved when
// sizing, by the step in the key's direction.
void apply_box_key(uint16_t key, bool& sizing, int& step, int16_t& x1, int16_t& y1, int16_t& x2,
                   int16_t& y2) {
    int dx = 0, dy = 0;
    switch (key) {
    case bios::kUp:
        dy = -1;
        break;
    case bios::kDown:
        dy = 1;
        break;
    case bios::kLeft:
        dx = -1;
        break;
    case bios::kRight:
        dx = 1;
        break;
    case bios::kHome:
        dx = dy = -1;
        break;
    case bios::kEnd:
        dx = -1, dy = 1;
        break;
    case bios::kPgUp:
        dx = 1, dy = -1;
        break;
    case bios::kPgDn:
        dx = dy = 1;
        break;
    case bios::kIns:
        sizing = !sizing;
        return;
    default:
        // The same steps as the keyboard's pointer: 1 to 31 pixels, 6 at a time.
        if ((key & 0xFF) == '+') step = step < 25 ? step + 6 : 31;
        if ((key & 0xFF) == '-') step = step <= 7 ? 1 : step - 6;
        return;
    }
    dx *= step;
    dy *= step;
    if (!sizing) {
        x1 = static_cast<int16_t>(x1 + dx);
        y1 = static_cast<int16_t>(y1 + dy);
    }
    x2 = static_cast<int16_t>(x2 + dx);
    y2 = static_cast<int16_t>(y2 + dy);
}

} // namespace

void draw_box_with_handles(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    show::draw_box_outline(x1, y1, x2, y2);
    const int16_t corners[4][2] = {{x1, y1}, {x1, y2}, {x2, y1}, {x2, y2}};
    for (const auto& c : corners)
        show::draw_box_outline(
            static_cast<int16_t>(c[0] - kHandleReach), static_cast<int16_t>(c[1] - kHandleReach),
            static_cast<int16_t>(c[0] + kHandleReach), static_cast<int16_t>(c[1] + kHandleReach));
}

void edit_box(int16_t& x1, int16_t& y1, int16_t& x2, int16_t& y2, const PlacedArea& placed) {
    gfx::set_write_mode(gfx::XorPut);
    gfx::set_color(gfx::get_max_color());
    gfx::set_line_style(gfx::SolidLine, 0, gfx::kNormalWidth);
    show::mouse_set_position(static_cast<int16_t>((x1 + x2) / 2),
                             static_cast<int16_t>((y1 + y2) / 2));
    bool redraw = true;
    bool sizing = false;
    int step = kFirstStep;
    std::optional<CornerLine> corners;
    if (show::mouse_driver_present()) corners.emplace(placed);
    for (;;) {
        if (redraw) {
            if (corners) corners->show(x1, y1, x2, y2, sizing);
            draw_box_with_handles(x1, y1, x2, y2);
            show::mouse_show();
            redraw = false;
        }
        int16_t px, py;
        uint16_t key = 0;
        EditorInput input = next_input(px, py, key);
        if (input == EditorInput::Enter) {
            corners.reset();
            gfx::set_write_mode(gfx::CopyPut);
            return;
        }
        if (input == EditorInput::Key) {
            show::mouse_hide();
            draw_box_with_handles(x1, y1, x2, y2);
            apply_box_key(key, sizing, step, x1, y1, x2, y2);
            redraw = true;
            continue;
        }
        // Tested in this order, so that the last corner hit wins.
        const Corner corners[4] = {
            {&x1, &y1, &x2, &y2}, {&x2, &y1, &x1, &y2}, {&x2, &y2, &x1, &y1}, {&x1, &y2, &x2, &y1}};
        const Corner* grabbed = nullptr;
        for (const Corner& c : corners)
            if (std::abs(*c.x - px) <= kHandleReach && std::abs(*c.y - py) <= kHandleReach)
                grabbed = &c;
        if (grabbed) {
            resize(*grabbed, x1, y1, x2, y2);
            redraw = true;
            continue;
        }
        // The same box on the screen with its corners in order.
        if (x2 < x1) std::swap(x1, x2);
        if (y2 < y1) std::swap(y1, y2);
        if (px >= x1 && px <= x2 && py >= y1 && py <= y2) {
            move(px, py, x1, y1, x2, y2);
            redraw = true;
        } else {
            while (!left_released()) {}
        }
    }
}

void show_position_help() {
    const int x = gfx::get_x(), y = gfx::get_y(), colour = gfx::get_color();
    const gfx::LineSettings line = gfx::get_line_settings();
    const int max_x = gfx::get_max_x(), max_y = gfx::get_max_y();
    const int left = max_x / 2 - 175, right = left + 350;
    const int top = max_y <= 200 ? 5 : max_y / 4, bottom = top + 190;
    gfx::set_text_style(0, 0, 1);
    gfx::set_text_justify(gfx::LeftText, gfx::TopText);

    std::unique_ptr<uint8_t[]> image(new (std::nothrow)
                                         uint8_t[gfx::image_size(left, top, right, bottom)]);
    if (!image) {
        gfx::out_text_xy(0, 20, "Not enough memory!");
        platform::textui::ring_bell();
        gfx::move_to(x, y);
        return;
    }
    gfx::get_image(left, top, right, bottom, image.get());
    const int mode = gfx::get_write_mode();
    gfx::set_write_mode(gfx::CopyPut);
    gfx::set_fill_style(gfx::kSolidFill, 0);
    gfx::bar(left, top, right, bottom);

    ColourSettings c = colour_settings();
    gfx::set_color(checked_colour(c.menu_graphics));
    gfx::set_line_style(gfx::SolidLine, 0, gfx::kNormalWidth);
    show::draw_box_outline(static_cast<int16_t>(left + 1), static_cast<int16_t>(top + 4),
                           static_cast<int16_t>(right - 1), static_cast<int16_t>(bottom - 1));
    gfx::set_fill_style(gfx::kSolidFill, 0);
    gfx::bar(max_x / 2 - 20, top + 4, max_x / 2 + 18, top + 6);
    gfx::set_color(checked_colour(c.bold_text));
    gfx::out_text_xy(max_x / 2 - 17, top, "Help");
    gfx::set_color(checked_colour(c.normal_text));
    for (int k = 0; k < 15; ++k)
        gfx::out_text_xy(left + 20, top + 14 + 9 * k, kHelpLines[k]);
    gfx::out_text_xy(left + 20, top + 163, "   >>> Hit any key to continue <<<");

    bios::read_key_code();
    gfx::put_image(left, top, image.get(), gfx::CopyPut);
    gfx::set_write_mode(mode);
    gfx::set_line_style(line.style, line.pattern, line.thickness);
    gfx::set_color(colour);
    gfx::move_to(x, y);
}

} // namespace designer
