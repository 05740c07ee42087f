// The show runner: the slide loop, the wait for a click or a timed control, and the actions.
#include "show/show_runner.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "core/console.h"
#include "core/content_hash.h"
#include "core/loaded_show.h"
#include "core/path_utils.h"
#include "core/presentation.h"
#include "core/shown_text.h"
#include "platform/backends/ending_signals.h"
#include "platform/bios/keyboard.h"
#include "platform/bios/ticks.h"
#include "platform/dos/command_interpreter.h"
#include "platform/dos/dos_paths.h"
#include "platform/graphics/bgi.h"
#include "platform/host/host.h"
#include "platform/textui/console_text.h"
#include "show/attendant.h"
#include "show/fleet.h"
#include "show/graphics_startup.h"
#include "show/pointer_input.h"
#include "show/show_internal.h"
#include "show/show_watch.h"
#include "show/slide_renderer.h"
#include "show/visit_log.h"

namespace show {

namespace {

namespace gfx = platform::graphics;
using core::Control;
using core::ControlKind;
using core::Slide;

constexpr int kHistoryDepth = 16;
int16_t g_history[kHistoryDepth] = {};

constexpr int kEscape = 27;
constexpr uint32_t kEndScreenTicks = 72;

bool is(const Control& c, ControlKind kind) {
    return core::is_kind(c, kind);
}
bool is(int16_t kind, ControlKind k) {
    return kind == static_cast<int16_t>(k);
}

// Each failure of a test run waits for a key, so the designer's user can read it.
bool fail(bool test_mode) {
    if (test_mode) {
        platform::textui::console_write("\n\nAny key to Continue...");
        core::read_key();
    }
    return false;
}

const Slide* find_slide(const core::Presentation& p, int16_t number) {
    for (const Slide* s = p.slides; s; s = s->next)
        if (s->number == number) return s;
    return nullptr;
}

// What became of a slide to be drawn.
enum class Drawn { Yes, Failed, NotYet };

// Draws the slide from the bytes its show gives, after the screen is cleared unless `over`.
// A watched show draws only a slide that is whole and leaves the screen as it was until then;
// otherwise a missing slide ends the show after its message.
Drawn draw_slide_data(core::LoadedShow& show, const Slide& slide, bool over, bool watched,
                      bool test_mode) {
    const core::SlideBytes& bytes = show.slide(slide);
    if (watched && (!bytes.opened() || !slide_is_whole(bytes.bytes))) return Drawn::NotYet;
    if (!bytes.opened()) {
        gfx::close_graph();
        platform::textui::console_printf("Can't find slide file %s.",
                                         core::printable(bytes.shown).c_str());
        fail(test_mode);
        return Drawn::Failed;
    }
    if (!over) gfx::clear_device();
    draw_slide(bytes.bytes, -1);
    return Drawn::Yes;
}

const Control* first_timed_control(const Slide& slide) {
    for (const Control* c = slide.controls; c; c = c->next)
        if (is(*c, ControlKind::TimedJump) || is(*c, ControlKind::TimedOverlay)) return c;
    return nullptr;
}

enum class Wait { Hit, Escape };

// Waits for a click on a control area (or, in test mode, for Esc).
Wait wait_for_hit(const Slide& slide, bool test_mode, const Control*& hit) {
    for (;;) {
        mouse_show();
        bool pressed = false;
        // Where the button went down: the pointer may have moved on before the press is seen.
        int16_t px = 0, py = 0;
        for (;;) {
            if (mouse_pressed(kLeftButton, px, py)) {
                pressed = true;
                break;
            }
            if (test_mode && platform::bios::key_waiting()) break;
            // Once no input can ever come (standard input closed), no click will: the show
            // ends rather than wait for ever.
            if (platform::bios::input_ended()) {
                mouse_hide();
                gfx::close_graph();
                return Wait::Escape;
            }
        }
        mouse_hide();
        if (!pressed) {
            if (core::read_key() == kEscape) {
                gfx::close_graph();
                return Wait::Escape;
            }
            continue;
        }
        const ScreenBox box = drawn_slide_box();
        hit = hit_control(slide, to_units(px, box.left, box.right),
                          to_units(py, box.top, box.bottom));
        if (hit) return Wait::Hit;
    }
}

// A show whose slides hold no Exit control ends only the host's way (Ctrl+C, closing the
// window), which its first screen then tells.
bool has_exit_control(const core::Presentation& p) {
    for (const Slide* s = p.slides; s; s = s->next)
        for (const Control* c = s->controls; c; c = c->next)
            if (is(*c, ControlKind::ProgramExit)) return true;
    return false;
}

// The command has the terminal as the player gives it: its output, and the pause after it, are
// on the terminal's own screen, also where the program has a text screen of its own.
void run_outside_graphics(const Control& c) {
    platform::ConsoleTurn turn;
    gfx::close_graph();
    if (is(c, ControlKind::DosShell)) {
        platform::dos::run_shell();
    } else {
        platform::dos::run_command(c.command ? c.command : "");
        if (is(c, ControlKind::ExternalCommandPause)) {
            platform::textui::console_write("\nStrike a key to continue...");
            core::read_key();
        }
    }
    start_graphics();
}

bool is_command(const Control& c) {
    return is(c, ControlKind::ExternalCommand) || is(c, ControlKind::ExternalCommandPause);
}

} // namespace

const Control* hit_control(const Slide& slide, int32_t x, int32_t y) {
    for (const Control* c = slide.controls; c; c = c->next)
        if (c->x1 <= x && x <= c->x2 && c->y1 <= y && y <= c->y2) return c;
    return nullptr;
}

void history_clear() {
    for (int16_t& entry : g_history)
        entry = 0;
}

void history_push(int16_t slide_number) {
    for (int i = kHistoryDepth - 1; i > 0; --i)
        g_history[i] = g_history[i - 1];
    g_history[0] = slide_number;
}

int16_t history_pop() {
    int16_t newest = g_history[0];
    for (int i = 0; i < kHistoryDepth - 1; ++i)
        g_history[i] = g_history[i + 1];
    g_history[kHistoryDepth - 1] = 0;
    return newest;
}

void show_end_screen(bool copy_warning) {
    const int middle = gfx::get_max_x() / 2;
    int row = gfx::get_max_y() / 2 - (copy_warning ? 70 : 20);
    gfx::set_text_justify(gfx::CenterText, gfx::BottomText);
    gfx::set_text_style(0, 0, 2);
    if (copy_warning) {
        gfx::set_color(14);
        gfx::out_text_xy(middle, row, "Self-Running Copy");
        gfx::set_text_style(0, 0, 1);
        gfx::set_color(7);
        gfx::out_text_xy(middle, row + 25, "shown with the");
        row += 50;
        gfx::set_text_style(0, 0, 2);
    }
    gfx::set_color(2);
    gfx::out_text_xy(middle, row, "Lumivox Presentation System");
    gfx::set_text_style(0, 0, 1);
    gfx::out_text_xy(middle, row + 20, "Lumivox 1.00");
    platform::bios::wait_ticks(kEndScreenTicks);
    gfx::clear_device();
}

namespace {

// The log's last line when the show is stopped from outside: a kiosk by its service manager
// (SIGTERM), a show by its terminal going (SIGHUP). Written at the next look at the input, where
// the show is between its own lines.
VisitLog* g_ending_log = nullptr;
const Slide* const* g_ending_slide = nullptr;

void log_the_end(int) {
    if (g_ending_log)
        g_ending_log->event(VisitEvent::End, g_ending_slide ? *g_ending_slide : nullptr);
}

// Until the show returns.
struct EndLogged {
    EndLogged(VisitLog& log, const Slide* const& slide) {
        g_ending_log = &log;
        g_ending_slide = &slide;
        platform::hold_ending_signals(log_the_end, false);
    }
    ~EndLogged() {
        g_ending_log = nullptr;
        g_ending_slide = nullptr;
    }
    EndLogged(const EndLogged&) = delete;
    EndLogged& operator=(const EndLogged&) = delete;
};

} // namespace

bool run_show(core::LoadedShow& loaded, bool test_mode, bool copy_warning,
              const ShowOptions& options) {
    const core::Presentation& p = loaded.presentation();
    if (p.first_slide < 1) {
        platform::textui::console_write("No first slide defined.");
        return fail(test_mode);
    }
    VisitLog log(p);
    if (!options.log_path.empty() && !log.open(options.log_path)) return false;
    // Before graphics start, so that the window is made full screen and stays so.
    if (options.kiosk) platform::lock_for_kiosk();
    if (options.screen) platform::graphics::use_screen(*options.screen);
    set_slide_fit(options.keep_aspect ? SlideFit::KeepAspect : SlideFit::Stretch);
    if (!start_graphics()) {
        platform::textui::console_write("No graphics mode found.\n");
        return fail(test_mode);
    }
    mouse_init();
    mouse_hide();
    const int max_x = gfx::get_max_x(), max_y = gfx::get_max_y();
    // The presentation on show: the caller's, or the one a watched show read again.
    core::LoadedShow* shown = &loaded;
    int16_t home = p.first_slide;
    int16_t current = options.start_slide > 0 ? options.start_slide : home;
    int16_t last_kind = 0;
    Attendant attendant(options, log);
    attendant.set_screen(max_x, max_y);
    std::unique_ptr<ShowWatch> watch;
    if (options.watch && !loaded.name().empty()) {
        watch = std::make_unique<ShowWatch>(loaded);
        attendant.watch_with([&watch] { return watch->changed(); });
    }
    if (options.fleet) {
        log.tell_each([fleet = options.fleet](const VisitRecord& r) { fleet->heard(r); });
    }
    if (log.is_open() || options.fleet)
        log.set_version(loaded.name(), core::show_content_hash(loaded));
    log.event(VisitEvent::Start, nullptr);
    log.event(VisitEvent::Loaded, nullptr);
    const Slide* slide = nullptr;
    std::optional<EndLogged> end_logged;
    if (log.is_open()) end_logged.emplace(log, slide);
    // A kiosk's walk that would end (an Exit, going back past the oldest slide, a target of
    // 0) starts again at the first slide with the history empty: a visit ends, never the show.
    auto go_home = [&] {
        current = home;
        last_kind = 0;
        history_clear();
    };
    if (options.sharp) platform::host().draw_sharp(true);
    // A kiosk's way out is its attendant's, which a visitor is not to be told.
    bool telling_way_out = !test_mode && !options.kiosk && !has_exit_control(p);
    if (telling_way_out) platform::host().tell_way_out(true);
    auto stop_telling = [&] {
        if (!telling_way_out) return;
        telling_way_out = false;
        platform::host().tell_way_out(false);
    };

    // False after a refusal: the box is gone and the slide under it is as it was.
    bool redraw = true;

    for (;;) {
        if (current <= 0) {
            if (!options.kiosk) break;
            go_home();
        }
        if (redraw) {
            const bool over = is(last_kind, ControlKind::OverlaySlide) ||
                              is(last_kind, ControlKind::TimedOverlay);
            slide = find_slide(shown->presentation(), current);
            if (!slide) {
                gfx::close_graph();
                platform::textui::console_printf("Can't find slide number %d.", current);
                return fail(test_mode);
            }
            switch (draw_slide_data(*shown, *slide, over, watch != nullptr, test_mode)) {
            case Drawn::Failed:
                return false;
            case Drawn::NotYet:
                // The picture on the screen stays until a whole version of this slide is there.
                watch->try_again();
                break;
            case Drawn::Yes:
                log.event(VisitEvent::Shown, slide);
                break;
            }
        }
        redraw = true;

        const Control* timed = first_timed_control(*slide);
        // A fleet is served while a timed slide waits, as a kiosk's areas stay live then.
        const bool timed_in_wait = options.kiosk || options.fleet;
        if (timed && !timed_in_wait) {
            // Only the low 16 bits of the delay count, as the tick wait takes a word.
            platform::bios::wait_ticks(static_cast<uint16_t>(timed->delay));
        }
        const Control* hit = nullptr;
        if (!timed || timed_in_wait) {
            if (!options.attended()) {
                if (wait_for_hit(*slide, test_mode, hit) == Wait::Escape) {
                    stop_telling();
                    log.event(VisitEvent::End, slide);
                    return true;
                }
                log.event(VisitEvent::Click, slide, hit);
            } else {
                Attention a =
                    attendant.wait(*slide, timed_in_wait ? timed : nullptr, watch != nullptr);
                switch (a.kind) {
                case Attention::Kind::Hit:
                    hit = a.control;
                    log.event(VisitEvent::Click, slide, hit, a.clicked, a.x, a.y);
                    break;
                case Attention::Kind::Timed:
                    break;
                case Attention::Kind::Idle:
                    log.event(VisitEvent::Idle, slide);
                    attendant.went_home();
                    go_home();
                    continue;
                case Attention::Kind::Reload:
                    if (core::LoadedShow* fresh = watch->reload(current)) {
                        shown = fresh;
                        log.describe_from(fresh->presentation());
                        if (log.is_open() || options.fleet)
                            log.set_version(fresh->name(), core::show_content_hash(*fresh));
                        log.event(VisitEvent::Loaded, nullptr);
                        home = fresh->presentation().first_slide;
                        // The slide shown stays, by its number, while the presentation has it.
                        if (!find_slide(fresh->presentation(), current)) {
                            current = home;
                            history_clear();
                        }
                        last_kind = 0;
                    } else {
                        redraw = false;
                    }
                    continue;
                case Attention::Kind::Fleet:
                    if (a.command.kind == FleetCommand::Kind::First) {
                        go_home();
                        continue;
                    }
                    if (a.command.kind == FleetCommand::Kind::Slide) {
                        if (find_slide(shown->presentation(), a.command.slide)) {
                            history_push(current);
                            current = a.command.slide;
                            last_kind = 0;
                        } else {
                            options.fleet->trouble("no slide " + std::to_string(a.command.slide));
                            redraw = false;
                        }
                        continue;
                    }
                    // The player goes on with the show the fleet now wants.
                    stop_telling();
                    log.event(VisitEvent::End, slide);
                    gfx::close_graph();
                    return true;
                case Attention::Kind::Leave:
                case Attention::Kind::Lost:
                    stop_telling();
                    log.event(VisitEvent::End, slide);
                    gfx::close_graph();
                    if (a.kind == Attention::Kind::Leave || !options.kiosk) return true;
                    // A kiosk that nobody can reach any more ends as a failure, so that the
                    // service manager starts it again.
                    std::fprintf(stderr, "No input can reach the show any more; ending.\n");
                    return false;
                }
            }
        }
        stop_telling();
        if (!hit) {
            log.event(VisitEvent::Timed, slide, timed);
            history_push(current);
            current = timed->target;
            last_kind = timed->kind;
            continue;
        }

        last_kind = hit->kind;
        switch (static_cast<ControlKind>(hit->kind)) {
        case ControlKind::JumpToSlide:
        case ControlKind::OverlaySlide:
            history_push(current);
            current = hit->target;
            break;
        case ControlKind::DosShell:
        case ControlKind::ExternalCommand:
        case ControlKind::ExternalCommandPause:
            if (options.kiosk && is(*hit, ControlKind::DosShell)) {
                attendant.refuse("A shell is not opened in this kiosk.", "Please go on.");
                redraw = false;
                continue;
            }
            if (options.kiosk && is_command(*hit) && !options.kiosk_commands) {
                attendant.refuse("Programs are not run in this kiosk.", "Please go on.");
                redraw = false;
                continue;
            }
            run_outside_graphics(*hit);
            log.event(VisitEvent::Command, slide, hit);
            break;
        case ControlKind::ProgramExit:
            current = 0;
            break;
        case ControlKind::JumpToPrevious:
            current = history_pop();
            break;
        default:
            break;
        }
    }

    log.event(VisitEvent::End, slide);
    gfx::clear_device();
    if (!test_mode) show_end_screen(copy_warning);
    gfx::close_graph();
    return true;
}

} // namespace show
