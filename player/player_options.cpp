// Options of lumishow and of its self-running copies.
#include "player/player_options.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "core/program_options.h"
#include "platform/graphics/adapters.h"

namespace player {

namespace {

// Turns the player's environment and command line into the show and fleet options and the list of
// words. The enumerators here are the ids that tie each row of the option table to its case in the
// reader's callback, so a new option needs an enumerator, a row and a case. The environment is
// read first, then the options in turn, and rules that span several options are applied last, once
// all have been seen. The result is either an exit code to end with or nothing, which lets the
// player go on.
enum Option {
    Kiosk,
    KioskExit,
    KioskCommands,
    AreaKeys,
    ShowAreasOnMiss,
    Log,
    Watch,
    Start,
    Sharp,
    Screen,
    Aspect,
    Screenshot,
    Schedule,
    Mqtt,
    MqttAuth,
    Device
};

// Whole seconds from 1 to a day: a kiosk that went home at once could never be used.
bool read_seconds(const std::string& text, uint32_t& seconds) {
    // strtol stops at the first character it can't use, so "90s" leaves end on the "s" and is
    // refused, while "90" leaves it on the closing zero. A number too large for long comes back as
    // the largest long and fails the upper limit. seconds is written only on success.
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end || v < 1 || v > 86400) return false;
    seconds = static_cast<uint32_t>(v);
    return true;
}

// The result says whether the word was understood; the answer itself goes into value. Empty text
// counts as yes, so the option given without a value turns its setting on. The match is exact:
// "Yes" is refused and value stays as it was.
bool read_yes_no(const std::string& text, bool& value) {
    if (text.empty() || text == "yes" || text == "on") return value = true, true;
    if (text == "no" || text == "off") return value = false, true;
    return false;
}

// lumishow's usage, options and --help.
const core::ProgramAbout& player_about() {
    using Value = core::Option::Value;
    // Built at the first call and kept for the whole run, so the reference handed out stays good
    // for both the option reader and the usage errors.
    static const core::ProgramAbout about = {
        "lumishow",
        "[OPTIONS] NAME",
        "Plays the presentation NAME.LVP: its slides full screen, its controls answering the "
        "mouse\n(or the cursor keys and Ins), until an Exit control or the end of its history. A\n"
        "self-running copy made by lumimake plays its own presentation and passes over words\n"
        "it does not know.",
        {
            {"kiosk", 0, Value::Optional, Kiosk, "SECONDS",
             "unattended: back to the first slide after SECONDS (120)\n"
             "without input; only the exit keys or SIGTERM end the show"},
            {"kiosk-exit", 0, Value::Required, KioskExit, "KEYS",
             "the exit keys, key names apart (default \"F10 q u i t\")"},
            {"kiosk-commands", 0, Value::None, KioskCommands, nullptr,
             "command controls run in kiosk mode too (never a shell)"},
            {"area-keys", 0, Value::None, AreaKeys, nullptr,
             "Tab and Shift-Tab outline the areas, Enter follows (kiosk: on)"},
            {"show-areas-on-miss", 0, Value::Optional, ShowAreasOnMiss, "no",
             "a click on no area outlines them all (kiosk: on)"},
            {"log", 0, Value::Required, Log, "FILE",
             "appends a CSV line for every event of the show to FILE"},
            {"watch", 0, Value::None, Watch, nullptr,
             "shows the slides again as their files change"},
            {"start", 0, Value::Required, Start, "N", "starts at slide N"},
            {"sharp", 0, Value::None, Sharp, nullptr,
             "in the window, lines as sharp as the screen can show them"},
            {"screen", 0, Value::Required, Screen, "WxH|native",
             "a screen of WIDTHxHEIGHT pixels, or the display's own size,\n"
             "with the 256 CAD colours"},
            {"aspect", 0, Value::Required, Aspect, "fill|keep",
             "fill: slides stretched to the screen; keep: in their own\n"
             "shape on black"},
            {"screenshot", 0, Value::Required, Screenshot, "FILE",
             "SIGUSR1 writes the screen to FILE as PNG"},
            {"schedule", 0, Value::Required, Schedule, "FILE",
             "plays the show FILE names for the day and time, switching\n"
             "between visits (lines as: Mon-Fri 08:00-12:00 MORNING);\n"
             "NAME, then optional, plays when no line matches"},
            {"mqtt", 0, Value::Required, Mqtt, "URL",
             "status and commands through the broker at URL\n"
             "(mqtt://HOST[:PORT] or mqtts://HOST[:PORT])"},
            {"mqtt-auth", 0, Value::Required, MqttAuth, "FILE",
             "the broker's user (first line) and password (second)"},
            {"device", 0, Value::Required, Device, "NAME",
             "the name in the broker's topics (default: the host's name)"},
        },
        0,
        1};
    return about;
}

} // namespace

// An empty optional means play on; a value is the exit code main returns at once, before a host is
// installed. self_running relaxes two rules: unknown words are ignored and no name is needed.
std::optional<int> read_player_command_line(int argc, char** argv, bool self_running,
                                            show::ShowOptions& options, fleet::FleetOptions& fleet,
                                            std::vector<std::string>& words) {
    // The bool in options can't tell "no" from never mentioned, so this remembers that the user
    // chose and keeps the kiosk default from overruling it.
    bool areas_on_miss_given = false;
    // Read before the command line, so --kiosk=60 replaces the seconds set here, while a bare
    // --kiosk keeps them. An empty variable counts as unset; a wrong one ends the start even if
    // the options are right.
    if (const char* env = std::getenv("LUMIVOX_KIOSK"); env && *env) {
        if (!read_seconds(env, options.idle_seconds)) {
            return core::wrong_usage(
                player_about(),
                std::string("LUMIVOX_KIOSK must be seconds from 1 to 86400: ") + env);
        }
        options.kiosk = true;
    }
    // Stores one option's value; false goes with a reason put in problem. It writes through
    // references to the caller's options, so values taken before a failure stay there.
    auto take = [&](int id, const std::string& value, std::string& problem) {
        switch (id) {
        case Kiosk:
            options.kiosk = true;
            if (!value.empty() && !read_seconds(value, options.idle_seconds)) {
                problem = "--kiosk takes seconds from 1 to 86400: " + value;
                return false;
            }
            return true;
        case KioskExit:
            if (!show::parse_key_sequence(value, options.exit_keys)) {
                problem = "--kiosk-exit takes key names apart, as F10 q u i t: " + value;
                return false;
            }
            return true;
        case KioskCommands:
            options.kiosk_commands = true;
            return true;
        case AreaKeys:
            options.area_keys = true;
            return true;
        case ShowAreasOnMiss:
            areas_on_miss_given = true;
            if (!read_yes_no(value, options.show_areas_on_miss)) {
                problem = "--show-areas-on-miss takes yes or no: " + value;
                return false;
            }
            return true;
        case Log:
            options.log_path = value;
            if (value.empty()) {
                problem = "--log needs a file name";
                return false;
            }
            return true;
        case Watch:
            options.watch = true;
            return true;
        case Sharp:
            options.sharp = true;
            return true;
        case Screen: {
            // The reader fills problem itself, so an empty result is simply passed on as the
            // failure.
            options.screen = platform::graphics::read_screen_option(
                value, platform::graphics::NativeScreen::Allowed, problem);
            return options.screen.has_value();
        }
        case Aspect:
            if (value != "fill" && value != "keep") {
                problem = "--aspect takes fill or keep: " + value;
                return false;
            }
            options.keep_aspect = value == "keep";
            return true;
        case Screenshot:
            fleet.screenshot_path = value;
            // With a value the left side is true and the rest is skipped; without one the comma
            // expression sets problem and yields false. The next three path and URL options work
            // the same way.
            return !value.empty() || (problem = "--screenshot needs a file name", false);
        case Schedule:
            fleet.schedule_path = value;
            return !value.empty() || (problem = "--schedule needs a file name", false);
        case Mqtt:
            fleet.mqtt_url = value;
            return !value.empty() || (problem = "--mqtt needs a broker's URL", false);
        case MqttAuth:
            fleet.mqtt_auth_path = value;
            return !value.empty() || (problem = "--mqtt-auth needs a file name", false);
        case Device:
            fleet.device = value;
            // The name becomes part of the broker's topics, where "/" separates levels and "+" and
            // "#" are wildcards.
            if (!fleet::valid_device_name(value)) {
                problem = "--device takes a name without /, + or #: " + value;
                return false;
            }
            return true;
        case Start: {
            char* end = nullptr;
            long n = std::strtol(value.c_str(), &end, 10);
            // The upper limit is the largest int16_t, so the cast below can't change the number:
            // 32767 fits, 32768 is refused.
            if (value.empty() || *end || n < 1 || n > 32767) {
                problem = "--start takes a slide number from 1 to 32767: " + value;
                return false;
            }
            options.start_slide = static_cast<int16_t>(n);
            return true;
        }
        }
        // Reached only by an id without a case, as each case above returns.
        return false;
    };
    core::CommandLine line =
        core::read_command_line(argc, argv, player_about(), take,
                                self_running ? core::Unknown::Ignored : core::Unknown::Refused);
    if (line.end) return line.end;
    words = std::move(line.words);
    // Checked after all options, since a schedule may stand in for the name wherever it appears on
    // the line.
    if (words.empty() && fleet.schedule_path.empty() && !self_running)
        return core::wrong_usage(player_about(), "no name given");
    if (!fleet.mqtt_auth_path.empty() && fleet.mqtt_url.empty())
        return core::wrong_usage(player_about(), "--mqtt-auth goes with --mqtt");
    // Done last so that the order of options doesn't matter: "--show-areas-on-miss=no --kiosk" and
    // the reverse both leave the outlines off. It also covers kiosk mode set by the environment
    // alone.
    if (options.kiosk) {
        options.area_keys = true;
        if (!areas_on_miss_given) options.show_areas_on_miss = true;
    }
    return std::nullopt;
}

} // namespace player
