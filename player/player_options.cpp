// Options of lumishow and of its self-running copies.
#include "player/player_options.h"

#include <cstdlib>
#include <cstring>

#include "platform/dos/long_options.h"

namespace player {

namespace {

// Fills the show's options from the environment and then from the command line, so that an
// explicit option overrides the environment. Each recognised option arrives by its number in one
// callback, which checks the value and either stores it or sets a message and fails. What kiosk
// mode implies is settled last, once everything given is known. On failure the options may already
// be partly filled, so the caller should not use them.
enum Option {
    Kiosk,
    KioskExit,
    KioskCommands,
    AreaKeys,
    ShowAreasOnMiss,
    Log,
    Watch,
    Start,
    Sharp
};

// Whole seconds from 1 to a day: a kiosk that went home at once could never be used.
bool read_seconds(const std::string& text, uint32_t& seconds) {
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    // The end pointer must reach the end of the text, so "90s" is refused. Empty text would pass
    // that test, hence its own check. On failure the caller's value stays unchanged.
    if (text.empty() || *end || v < 1 || v > 86400) return false;
    seconds = static_cast<uint32_t>(v);
    return true;
}

bool read_yes_no(const std::string& text, bool& value) {
    // Empty text counts as yes, so the option can be given without a value. The comma expression
    // stores the value and then returns true for success; the result does not tell yes from no.
    if (text.empty() || text == "yes" || text == "on") return value = true, true;
    if (text == "no" || text == "off") return value = false, true;
    return false;
}

} // namespace

const char* const kOptionsHelp =
    "  --kiosk[=SECONDS]         unattended: back to the first slide after SECONDS (120)\n"
    "                            without input; only the exit keys or SIGTERM end the show\n"
    "  --kiosk-exit=KEYS         the exit keys, key names apart (default \"F10 q u i t\")\n"
    "  --kiosk-commands          command controls run in kiosk mode too (never a shell)\n"
    "  --area-keys               Tab and Shift-Tab outline the areas, Enter follows (kiosk: on)\n"
    "  --show-areas-on-miss[=no] a click on no area outlines them all (kiosk: on)\n"
    "  --log=FILE                appends a CSV line for every event of the show to FILE\n"
    "  --watch                   shows the slides again as their files change\n"
    "  --start=N                 starts at slide N\n"
    "  --sharp                   in the window, lines as sharp as the screen can show them";

bool read_player_options(int argc, char** argv, show::ShowOptions& options,
                         std::vector<std::string>& words, std::string& problem) {
    using Value = platform::dos::LongOption::Value;
    const std::vector<platform::dos::LongOption> table = {
        {"kiosk", Value::Optional, Kiosk},
        {"kiosk-exit", Value::Required, KioskExit},
        {"kiosk-commands", Value::None, KioskCommands},
        {"area-keys", Value::None, AreaKeys},
        {"show-areas-on-miss", Value::Optional, ShowAreasOnMiss},
        {"log", Value::Required, Log},
        {"watch", Value::None, Watch},
        {"start", Value::Required, Start},
        {"sharp", Value::None, Sharp},
    };
    // Remembers that the user decided this, since the option's value alone cannot tell an explicit
    // "no" from the default.
    bool areas_on_miss_given = false;
    // A variable set to nothing counts as not set. Any other value must be valid, or the start
    // fails even if the command line gives its own seconds.
    if (const char* env = std::getenv("LUMIVOX_KIOSK"); env && *env) {
        if (!read_seconds(env, options.idle_seconds)) {
            problem = std::string("LUMIVOX_KIOSK must be seconds from 1 to 86400: ") + env;
            return false;
        }
        options.kiosk = true;
    }
    // The callback returns false to report a refused value, with the message in problem. It
    // changes the options directly, so a repeated option keeps its last value.
    auto take = [&](int id, const std::string& value) {
        switch (id) {
        case Kiosk:
            options.kiosk = true;
            // Without a value the seconds stay as they are. With LUMIVOX_KIOSK=300, --kiosk keeps
            // 300, while --kiosk=60 replaces it with 60.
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
        case Start: {
            char* end = nullptr;
            long n = std::strtol(value.c_str(), &end, 10);
            // The upper limit is the largest int16_t, so the cast below cannot change the number.
            // Whether the show has that many slides is not checked here.
            if (value.empty() || *end || n < 1 || n > 32767) {
                problem = "--start takes a slide number from 1 to 32767: " + value;
                return false;
            }
            options.start_slide = static_cast<int16_t>(n);
            return true;
        }
        }
        return false;
    };
    if (!platform::dos::read_long_options(argc, argv, table, take, words, problem)) return false;
    // This waits until all options are read, so their order does not matter:
    // --show-areas-on-miss=no holds whether it stands before or after --kiosk. Area keys have no
    // such exception and are always on in kiosk mode.
    if (options.kiosk) {
        options.area_keys = true;
        if (!areas_on_miss_given) options.show_areas_on_miss = true;
    }
    return true;
}

} // namespace player
