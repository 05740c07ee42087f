// The input script language: key, text, move, press, release, click, rclick, drag, ticks, snap.
#include "platform/bios/input_script.h"

#include <sstream>

#include "platform/bios/bios_keys.h"

namespace platform::bios {

namespace {

// Reads into long so that values beyond the signed 16-bit range are seen and refused rather than
// cut down. The event is changed only when both numbers are good.
bool parse_point(std::istringstream& in, ScriptEvent& e) {
    long x, y;
    if (!(in >> x >> y) || x < -32768 || x > 32767 || y < -32768 || y > 32767) return false;
    e.x = static_cast<int>(x);
    e.y = static_cast<int>(y);
    return true;
}

} // namespace

// Stops at the first bad line: error is set and the events gathered so far are dropped. On success
// error is left as it was.
std::optional<std::vector<ScriptEvent>> parse_input_script(const std::string& text,
                                                           std::string& error) {
    std::vector<ScriptEvent> events;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Counted before blank and comment lines are skipped, so the numbers match the script as
        // an editor shows it.
        ++number;
        // getline splits at the line feed only; without this, a script with CRLF endings would
        // pass a carriage return to the text event, which no key types.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream in(line);
        std::string word;
        if (!(in >> word) || word[0] == '#') continue;
        auto bad = [&](const char* why) {
            error = "input script line " + std::to_string(number) + ": " + why + ": " + line;
            return std::nullopt;
        };
        // Fresh for each line; the key and text branches rely on the Key kind set here.
        ScriptEvent e{};
        e.kind = ScriptEvent::Kind::Key;
        e.line = number;
        if (word == "key") {
            std::string name;
            if (!(in >> name)) return bad("key needs a name");
            auto code = code_for_name(name);
            if (!code) return bad("unknown key");
            e.key = *code;
            events.push_back(e);
        } else if (word == "text") {
            std::string rest;
            std::getline(in, rest);
            // Only the one separating space goes; further spaces are typed, so two spaces before
            // "hi" give a space, h and i.
            if (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
            // One key event per character, all carrying the same line number.
            for (unsigned char c : rest) {
                auto code = code_for_char(c);
                if (!code) return bad("a character no key types");
                e.key = *code;
                events.push_back(e);
            }
        } else if (word == "move" || word == "press" || word == "release" || word == "click" ||
                   word == "rclick") {
            e.kind = word == "move"      ? ScriptEvent::Kind::Move
                     : word == "press"   ? ScriptEvent::Kind::Press
                     : word == "release" ? ScriptEvent::Kind::Release
                     : word == "click"   ? ScriptEvent::Kind::Click
                                         : ScriptEvent::Kind::RightClick;
            if (!parse_point(in, e)) return bad("expected X Y");
            events.push_back(e);
        } else if (word == "drag") {
            e.kind = ScriptEvent::Kind::Drag;
            // Holds the end point only until its coordinates are copied into e.
            ScriptEvent to{};
            if (!parse_point(in, e) || !parse_point(in, to)) return bad("expected X1 Y1 X2 Y2");
            e.to_x = to.x;
            e.to_y = to.y;
            events.push_back(e);
        } else if (word == "ticks") {
            e.kind = ScriptEvent::Kind::Ticks;
            // Zero ticks are accepted.
            if (!(in >> e.ticks) || e.ticks < 0) return bad("expected a number of ticks");
            events.push_back(e);
        } else if (word == "snap") {
            e.kind = ScriptEvent::Kind::Snap;
            // A slash is refused, so the name cannot carry a directory part.
            if (!(in >> e.name) || e.name.find('/') != std::string::npos)
                return bad("expected a plain name");
            events.push_back(e);
        } else {
            return bad("unknown event");
        }
    }
    // A script with only blank lines and comments gives an empty list, which is distinct from
    // nullopt.
    return events;
}

} // namespace platform::bios
