// The attended wait: everything it must do next has a time, and between those times it sleeps
// on the host's input.
#include "show/attendant.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "core/presentation.h"
#include "platform/bios/bios_keys.h"
#include "platform/bios/keyboard.h"
#include "platform/bios/ticks.h"
#include "platform/graphics/bgi.h"
#include "show/pointer_input.h"
#include "show/show_internal.h"
#include "show/visit_log.h"

namespace show {

namespace {

namespace gfx = platform::graphics;
namespace bios = platform::bios;
using core::Control;
using core::Slide;

// The pointer hides about three seconds after it stops; a miss shows the areas half a second.
constexpr uint32_t kPointerHideTicks = 55;
constexpr uint32_t kFlashTicks = 9;
constexpr uint32_t kRefusalTicks = 55;
// How often a watched show looks at its files: changes show within a second.
constexpr uint32_t kWatchTicks = 4;
// The longest a kiosk's visit holds back a change of the show: ten minutes.
constexpr uint32_t kHeldChangeSeconds = 600;

uint32_t seconds_to_ticks(uint32_t seconds) {
    return static_cast<uint32_t>(uint64_t{seconds} * bios::kTicksPerDay / 86400);
}

bool has_area(const Control& c) {
    // Timed controls have no area a visitor could mean.
    return !core::is_kind(c, core::ControlKind::TimedJump) &&
           !core::is_kind(c, core::ControlKind::TimedOverlay);
}

// The next (or previous) control with an area, in list order, round the end.
const Control* step_outline(const Slide& slide, const Control* from, bool forward) {
    std::vector<const Control*> areas;
    for (const Control* c = slide.controls; c; c = c->next)
        if (has_area(*c)) areas.push_back(c);
    if (areas.empty()) return nullptr;
    auto at = std::find(areas.begin(), areas.end(), from);
    if (at == areas.end()) return forward ? areas.front() : areas.back();
    size_t i = static_cast<size_t>(at - areas.begin());
    size_t n = areas.size();
    return areas[forward ? (i + 1) % n : (i + n - 1) % n];
}

// The earliest of the times still to come.
struct Deadline {
    std::optional<uint32_t> at;
    void consider(uint32_t tick) {
        if (!at || bios::ticks_from(*at, tick) < 0) at = tick;
    }
};

} // namespace

Attendant::Attendant(const ShowOptions& options, VisitLog& log)
    : m_options(options), m_log(log),
      m_exit_keys(options.exit_keys.empty() ? default_kiosk_exit_keys() : options.exit_keys),
      m_idle_ticks(seconds_to_ticks(options.idle_seconds)), m_last_input(bios::ticks_now()) {}

void Attendant::set_screen(int max_x, int max_y) {
    m_max_x = max_x;
    m_max_y = max_y;
    int16_t x, y;
    mouse_get_position(x, y);
    m_pointer_x = x;
    m_pointer_y = y;
}

void Attendant::noticed_input() {
    m_last_input = bios::ticks_now();
    m_visited = true;
}

bool Attendant::idle_due() const {
    return m_options.kiosk && m_visited &&
           bios::ticks_from(bios::ticks_after(m_last_input, m_idle_ticks), bios::ticks_now()) >= 0;
}

bool Attendant::exit_keys_done(uint16_t key) {
    if (!m_options.kiosk || m_exit_keys.empty()) return false;
    if (key == m_exit_keys[m_exit_matched])
        ++m_exit_matched;
    else
        m_exit_matched = key == m_exit_keys[0] ? 1 : 0;
    if (m_exit_matched < m_exit_keys.size()) return false;
    m_exit_matched = 0;
    return true;
}

void Attendant::set_pointer(bool shown) {
    if (shown == m_pointer_shown) return;
    m_pointer_shown = shown;
    if (shown)
        mouse_show();
    else
        mouse_hide();
}

void Attendant::pointer_moved() {
    noticed_input();
    if (!m_options.kiosk) return;
    m_pointer_still_since = bios::ticks_now();
    set_pointer(true);
}

void Attendant::draw_outline(const Control& c) {
    // Exclusive-or, so that drawing it again takes it away and leaves the slide as it was.
    int old_colour = gfx::get_color();
    int old_mode = gfx::get_write_mode();
    gfx::LineSettings old_line = gfx::get_line_settings();
    gfx::set_write_mode(gfx::XorPut);
    gfx::set_color(15);
    gfx::set_line_style(gfx::SolidLine, 0, gfx::kNormalWidth);
    const ScreenBox box = drawn_slide_box();
    int x1 = to_pixels(c.x1, box.left, box.right), y1 = to_pixels(c.y1, box.top, box.bottom);
    int x2 = to_pixels(c.x2, box.left, box.right), y2 = to_pixels(c.y2, box.top, box.bottom);
    bool hidden = m_pointer_shown;
    if (hidden) mouse_hide();
    // Just outside the area, two pixels wide: a slide often draws its own frame on the area's
    // border, and an outline there would only change that frame's colour.
    for (int out : {3, 4}) {
        auto clamp = [](int v, int largest) {
            return static_cast<int16_t>(std::clamp(v, 0, largest));
        };
        draw_box_outline(clamp(x1 - out, m_max_x), clamp(y1 - out, m_max_y),
                         clamp(x2 + out, m_max_x), clamp(y2 + out, m_max_y));
    }
    if (hidden) mouse_show();
    gfx::set_line_style(old_line.style, old_line.pattern, old_line.thickness);
    gfx::set_write_mode(old_mode);
    gfx::set_color(old_colour);
}

void Attendant::draw_all_outlines(const Slide& slide) {
    for (const Control* c = slide.controls; c; c = c->next)
        if (has_area(*c)) draw_outline(*c);
}

void Attendant::clear_marks(const Slide& slide) {
    if (m_flashing) draw_all_outlines(slide);
    m_flashing = false;
    if (m_outlined) draw_outline(*m_outlined);
    m_outlined = nullptr;
}

Attention Attendant::wait(const Slide& slide, const Control* timed, bool watching) {
    const uint32_t shown_at = bios::ticks_now();
    const bool driver = mouse_driver_present();
    const uint16_t shift_tab = bios::code_for_named(bios::NamedKey::Tab, {.shift = true});
    // Outside a kiosk the pointer is there while the show waits, as in a show without options.
    if (!m_options.kiosk) set_pointer(true);
    auto done = [&](Attention a) {
        clear_marks(slide);
        if (!m_options.kiosk) set_pointer(false);
        return a;
    };
    for (;;) {
        // Keys first: the attendant's sequence, then the keys that walk the areas. Others are
        // dropped, unless the keyboard stands in for the mouse and they are its keys.
        while (bios::key_waiting()) {
            uint16_t key = bios::peek_key_code();
            noticed_input();
            if (exit_keys_done(key)) {
                bios::read_key_code();
                return done({Attention::Kind::Leave});
            }
            bool walks = m_options.area_keys &&
                         (key == bios::kTab || key == shift_tab || key == bios::kEnter);
            if (!walks) {
                if (!driver) break;
                bios::read_key_code();
                continue;
            }
            bios::read_key_code();
            if (key == bios::kEnter) {
                if (m_outlined) {
                    Attention a{Attention::Kind::Hit, m_outlined};
                    return done(a);
                }
                continue;
            }
            if (m_flashing) {
                draw_all_outlines(slide);
                m_flashing = false;
            }
            const Control* next = step_outline(slide, m_outlined, key == bios::kTab);
            if (m_outlined) draw_outline(*m_outlined);
            m_outlined = next;
            if (m_outlined) draw_outline(*m_outlined);
        }

        int16_t px = 0, py = 0;
        bool pressed = mouse_press_taken(kLeftButton, px, py);
        // The keyboard's arrow comes back after each of its keys; a kiosk's stays hidden
        // until it moves.
        if (!driver && !m_pointer_shown) mouse_hide();
        if (pressed) {
            noticed_input();
            const ScreenBox box = drawn_slide_box();
            int32_t x = to_units(px, box.left, box.right), y = to_units(py, box.top, box.bottom);
            if (const Control* hit = hit_control(slide, x, y))
                return done({Attention::Kind::Hit, hit, true, x, y});
            m_log.event(VisitEvent::Miss, &slide, nullptr, true, x, y);
            if (m_options.show_areas_on_miss) {
                // The outlined area goes while every area shows, and comes back after.
                if (m_outlined) draw_outline(*m_outlined);
                if (!m_flashing) draw_all_outlines(slide);
                if (m_outlined) draw_outline(*m_outlined);
                m_flashing = true;
                m_flash_since = bios::ticks_now();
            }
            continue;
        }

        int16_t mx = 0, my = 0;
        mouse_get_position(mx, my);
        if (mx != m_pointer_x || my != m_pointer_y) {
            m_pointer_x = mx;
            m_pointer_y = my;
            pointer_moved();
        }

        const uint32_t now = bios::ticks_now();
        Deadline next;
        if (m_flashing) {
            uint32_t end = bios::ticks_after(m_flash_since, kFlashTicks);
            if (bios::ticks_from(end, now) >= 0) {
                if (m_outlined) draw_outline(*m_outlined);
                draw_all_outlines(slide);
                if (m_outlined) draw_outline(*m_outlined);
                m_flashing = false;
            } else {
                next.consider(end);
            }
        }
        if (m_options.kiosk && m_pointer_shown) {
            uint32_t end = bios::ticks_after(m_pointer_still_since, kPointerHideTicks);
            if (bios::ticks_from(end, now) >= 0) {
                set_pointer(false);
            } else {
                next.consider(end);
            }
        }
        if (timed) {
            // Only the low 16 bits of the delay count, as in a show that waits for it alone.
            uint32_t end = bios::ticks_after(shown_at, static_cast<uint16_t>(timed->delay));
            if (bios::ticks_from(end, now) >= 0) {
                // A timed control that leads back to itself must still let the host answer.
                bios::wait_ticks(0);
                return done({Attention::Kind::Timed, timed});
            }
            next.consider(end);
        }
        if (idle_due()) return done({Attention::Kind::Idle});
        if (m_options.kiosk && m_visited)
            next.consider(bios::ticks_after(m_last_input, m_idle_ticks));
        if (watching) {
            if (!m_change_held && m_watch_changed && m_watch_changed()) {
                m_change_held = true;
                m_change_seen = now;
            }
            if (m_change_held) {
                const uint32_t given_up =
                    bios::ticks_after(m_change_seen, seconds_to_ticks(kHeldChangeSeconds));
                if (!m_options.kiosk || !m_visited || bios::ticks_from(given_up, now) >= 0) {
                    m_change_held = false;
                    return done({Attention::Kind::Reload});
                }
                next.consider(given_up);
            } else {
                next.consider(bios::ticks_after(now, kWatchTicks));
            }
        }
        if (Fleet* fleet = m_options.fleet) {
            const FleetCommand command = fleet->serve(!m_options.kiosk || !m_visited);
            if (command.kind != FleetCommand::Kind::None) {
                Attention a{Attention::Kind::Fleet};
                a.command = command;
                return done(a);
            }
            if (std::optional<uint32_t> at = fleet->due()) next.consider(*at);
        }
        if (bios::input_ended()) return done({Attention::Kind::Lost});
        if (next.at)
            bios::wait_for_input_until(*next.at);
        else
            bios::wait_for_input();
    }
}

void Attendant::refuse(const char* line1, const char* line2) {
    const int middle = m_max_x / 2, row = m_max_y / 2;
    const int half = std::min(m_max_x / 2 - 4,
                              std::max(gfx::text_width(line1), gfx::text_width(line2)) / 2 + 16);
    const int left = middle - half, right = middle + half, top = row - 30, bottom = row + 30;
    std::vector<uint8_t> under(gfx::image_size(left, top, right, bottom));
    bool shown = m_pointer_shown;
    if (shown) mouse_hide();
    gfx::get_image(left, top, right, bottom, under.data());
    int old_colour = gfx::get_color();
    gfx::set_fill_style(gfx::kSolidFill, 4);
    gfx::bar(left, top, right, bottom);
    gfx::set_color(15);
    draw_box_outline(static_cast<int16_t>(left + 2), static_cast<int16_t>(top + 2),
                     static_cast<int16_t>(right - 2), static_cast<int16_t>(bottom - 2));
    gfx::set_text_justify(gfx::CenterText, gfx::BottomText);
    gfx::set_text_style(0, 0, 1);
    gfx::out_text_xy(middle, row - 4, line1);
    gfx::out_text_xy(middle, row + 14, line2);
    if (shown) mouse_show();
    // Until the visitor answers, or the box has been read.
    const uint32_t end = bios::ticks_after(bios::ticks_now(), kRefusalTicks);
    for (;;) {
        if (bios::key_waiting()) {
            bios::read_key_code();
            break;
        }
        int16_t x, y;
        if (mouse_press_taken(kLeftButton, x, y)) break;
        if (bios::ticks_from(end, bios::ticks_now()) >= 0 || bios::input_ended()) break;
        bios::wait_for_input_until(end);
    }
    noticed_input();
    if (m_pointer_shown) mouse_hide();
    gfx::put_image(left, top, under.data(), gfx::CopyPut);
    if (m_pointer_shown) mouse_show();
    gfx::set_color(old_colour);
}

} // namespace show
