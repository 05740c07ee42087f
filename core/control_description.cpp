// Descriptions of controls for the designer and the dump, and display forms of long paths.
#include "core/control_description.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/lvp_format.h"
#include "core/presentation.h"

namespace core {

namespace {

// Divides a control's delay, which is kept in ticks, to give the seconds shown: 91 ticks come out
// as 5.0s.
constexpr double kTicksPerSecond = 18.2;
constexpr uint16_t kNameWidth = 30;

// The longest description: "External Command: " + a 119-byte command + ", with Pause".
char g_description[160];
// Every shorten_path call overwrites this buffer, and describing a control with names makes such
// calls. The code here therefore copies each result into a string before asking for the next one.
char g_shortened[lvp::kTextBufferSize];

void append(std::string& text, const char* part) {
    text += part;
}

void append_name(std::string& text, const Slide& s) {
    text += shorten_path(s.file_name ? s.file_name : "", kNameWidth);
}

void append_target(std::string& text, const Presentation& p, const Control& control,
                   bool with_names) {
    if (!with_names) {
        text.append("(").append(std::to_string(control.target)).append(")");
        return;
    }
    bool matched = false;
    for (const Slide* s = p.slides; s; s = s->next) {
        if (s->number != control.target) continue;
        append_name(text, *s);
        matched = true;
    }
    if (!matched) text += "INVALID";
}

std::string timed_prefix(const Control& control, const char* action) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1fs delay, %s", control.delay / kTicksPerSecond,
                  action);
    return buffer;
}

// The fallback for a path whose kept part ends in a dot: the last component's 8.3 form.
std::string dotted_fallback(const std::string& path, size_t width) {
    // Cuts the name to 8 characters and the extension, with its dot, to 4. With width 30,
    // ABCDEFGHIJKLMNOPQRSTU.TXT becomes "...ABCDEFGH.TXT". The dots are put in front only when the
    // path is longer than the short name and the three extra characters still fit.
    size_t start = path.find_last_of("\\/");
    std::string last = start == std::string::npos ? path : path.substr(start + 1);
    size_t dot = last.rfind('.');
    std::string name = dot == std::string::npos ? last : last.substr(0, dot);
    std::string ext = dot == std::string::npos ? "" : last.substr(dot);
    std::string short_name = name.substr(0, 8) + ext.substr(0, 4);
    if (path.size() > short_name.size() && short_name.size() + 3 < width) return "..." + short_name;
    if (short_name.size() < width) return short_name;
    return width > 3 ? "..." : "";
}

// Builds the result from the last component backwards. With width 30,
// C:\SHOWS\AVERYLONGFOLDERNAME\INTRO.TXT keeps INTRO.TXT (needed is 10), stops at the folder
// (needed is 30, the limit 24) and gives C:\...\INTRO.TXT.
std::string shorten(const std::string& path, size_t width) {
    if (path.empty()) return "<None>";
    const long length = static_cast<long>(path.size());
    // Characters of the path still to be covered. Each component takes its size plus one for a
    // separator, so the count falls below zero at the path's start: for \A\FILE it goes 6, 1, -1.
    long remaining = length - 1;

    std::vector<std::string> components;
    std::string part;
    for (char c : path) {
        if (c == '\\' || c == '/') {
            // Doubled, leading and trailing separators make no empty components.
            if (!part.empty()) components.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) components.push_back(part);

    std::string tail;
    std::string last_examined;
    bool first = true;
    for (auto it = components.rbegin(); it != components.rend(); ++it) {
        const std::string& c = *it;
        last_examined = c;
        remaining -= static_cast<long>(c.size()) + 1;
        // The separator goes in before the fit is tested. When the loop then stops, the tail
        // already begins with it, and the ellipsis can be put straight in front.
        if (!first) tail.insert(tail.begin(), '\\');
        first = false;
        // For width 30 a component is taken while this is at most 23, which leaves a tail of 22;
        // the next separator and "C:\..." bring it to 29. The test for a width of at least 6 keeps
        // the unsigned subtraction from wrapping round.
        size_t needed = tail.size() + c.size() + 1;
        // The reserve of six leaves room for the ellipsis and the drive.
        bool fits = (width >= 6 && needed < width - 6) || (needed < width && remaining == 0);
        if (!fits) break;
        tail = c + tail;
        if (remaining <= 0) break;
    }

    // Splitting drops a leading separator. \SHOWS\A.TXT has 12 characters and its tail 11, so the
    // separator is put back; a colon in the component examined last marks a drive, which must not
    // get one.
    if (static_cast<long>(tail.size()) == length - 1 &&
        last_examined.find(':') == std::string::npos) {
        tail.insert(tail.begin(), '\\');
    } else if (tail.size() < path.size()) {
        tail = "\\..." + tail;
        if (path.size() >= 2 && path[1] == ':') tail = path.substr(0, 2) + tail;
    }
    // This also catches a last component too long to fit: the tail stayed empty, became just the
    // ellipsis and so ends in a dot.
    if (!tail.empty() && tail.back() == '.') return dotted_fallback(path, width);
    return tail;
}

} // namespace

namespace {

// The description with the target's text given: names, a number, or nothing for the kinds
// without one.
const char* describe(const Control* control, const std::string& target) {
    std::string text;
    // A null control, like a kind not listed below, gives an empty string and not a null pointer.
    if (control) {
        switch (static_cast<ControlKind>(control->kind)) {
        case ControlKind::JumpToSlide:
            append(text, "Jump to Slide: ");
            text += target;
            break;
        case ControlKind::OverlaySlide:
            append(text, "Overlay Slide: ");
            text += target;
            break;
        case ControlKind::TimedJump:
            text = timed_prefix(*control, "Jump to Slide: ");
            text += target;
            break;
        case ControlKind::TimedOverlay:
            text = timed_prefix(*control, "Overlay Slide: ");
            text += target;
            break;
        case ControlKind::DosShell:
            append(text, "Dos Shell");
            break;
        case ControlKind::ExternalCommand:
            append(text, "External Command: ");
            append(text, control->command ? control->command : "");
            break;
        case ControlKind::ExternalCommandPause:
            append(text, "External Command: ");
            append(text, control->command ? control->command : "");
            append(text, ", with Pause");
            break;
        case ControlKind::ProgramExit:
            append(text, "Program Exit");
            break;
        case ControlKind::JumpToPrevious:
            append(text, "Jump to Previous Slide");
            break;
        default:
            break;
        }
    }
    std::snprintf(g_description, sizeof g_description, "%s", text.c_str());
    return g_description;
}

} // namespace

const char* describe_control(const Presentation& p, const Control* control, bool with_names) {
    std::string target;
    // The target is worked out before the kind is known; kinds that have none ignore it. With
    // names, each call walks the slide list.
    if (control) append_target(target, p, *control, with_names);
    return describe(control, target);
}

const char* describe_control_naming(const Control* control,
                                    const std::vector<const Slide*>& targets) {
    std::string target;
    for (const Slide* s : targets)
        append_name(target, *s);
    if (targets.empty()) target = "INVALID";
    return describe(control, target);
}

TargetNames::TargetNames(const Presentation& p) : m_names(65536), m_known(65536, false) {
    for (const Slide* s = p.slides; s; s = s->next) {
        const auto at = static_cast<uint16_t>(s->number);
        append_name(m_names[at], *s);
        m_known[at] = true;
    }
}

const char* TargetNames::describe(const Control* control) const {
    static const std::string kInvalid = "INVALID";
    // The qualification is needed because the member of the same name hides the namespace's
    // function.
    if (!control) return core::describe(control, kInvalid);
    const auto at = static_cast<uint16_t>(control->target);
    return core::describe(control, m_known[at] ? m_names[at] : kInvalid);
}

const char* shorten_path(const char* path, uint16_t width) {
    // A null path counts as an empty one. The result is complete in a string of its own before the
    // buffer is written, so the path may itself lie in that buffer.
    std::string result = shorten(path ? path : "", width);
    std::snprintf(g_shortened, sizeof g_shortened, "%s", result.c_str());
    return g_shortened;
}

} // namespace core
